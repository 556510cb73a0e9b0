/*
 * Tests the Match Regular Expression command through ScriptHarness scripts and
 * `engine::MatchesRegularExpression` through direct calls. In a script line, the tab-separated
 * fields give the result variable, the pattern and the text, and the harness reads back "TRUE" or
 * "FALSE". Direct calls show how invalid UTF-8 text is handled and which patterns raise
 * `utils::RuntimeError`. A malformed pattern or runaway backtracking must end the script with that
 * error, so the line after it never runs.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/commands/regex_match.h"
#include "engine/script_harness.h"
#include "utils/errors.h"

namespace {

using testing_support::ScriptHarness;

// The pattern is searched for anywhere in the text: INSIDE finds "0.4" in the middle of "version
// 10.4.2 here", while NOPE fails because ^ pins the match to the leading "1".
TEST(MatchRegularExpressionCommandTest, MatchesAnywhereInTheText) {
  ScriptHarness harness;
  harness.Run({
      "Set Variable\tVERSION\t10.4.2",
      R"(Match Regular Expression	$DOTTED$	^\d+(\.\d+)*$	$VERSION$)",
      R"(Match Regular Expression	INSIDE	[0-9]\.4	version $VERSION$ here)",
      R"(Match Regular Expression	NOPE	^4	$VERSION$)",
      R"(Match Regular Expression	UNICODE	^gr..e$	grüße)",
      R"(Match Regular Expression	CASE	(?i)ÜBER	darüber)",
  });
  EXPECT_EQ(harness.Var("DOTTED"), "TRUE");
  EXPECT_EQ(harness.Var("INSIDE"), "TRUE");
  EXPECT_EQ(harness.Var("NOPE"), "FALSE");
  EXPECT_EQ(harness.Var("UNICODE"), "TRUE");  // a dot is one character, not one byte
  EXPECT_EQ(harness.Var("CASE"), "TRUE");
}

// The 0xFF byte is not valid UTF-8, yet both calls return an answer instead of throwing.
TEST(MatchRegularExpressionCommandTest, InvalidUtf8InTheTextDoesNotFail) {
  EXPECT_TRUE(engine::MatchesRegularExpression("b", std::string("a\xFF"
                                                                "b")));
  EXPECT_FALSE(engine::MatchesRegularExpression("^a.b$", std::string("a\xFF"
                                                                     "c")));
}

TEST(MatchRegularExpressionCommandTest, MalformedExpressionEndsTheScript) {
  ScriptHarness harness;
  EXPECT_EQ(
      harness.Run({"Match Regular Expression\tR\t(unclosed\ttext", "Set Variable\tAFTER\tyes"}),
      11);
  EXPECT_FALSE(harness.Exists("AFTER"));
  // A quantifier whose minimum exceeds its maximum is rejected as malformed.
  EXPECT_THROW(engine::MatchesRegularExpression("a{2,1}", "aa"), utils::RuntimeError);
}

// Exponential backtracking hits the match limit: the script ends with an error at once.
TEST(MatchRegularExpressionCommandTest, CatastrophicExpressionEndsTheScriptInsteadOfHanging) {
  // Each 'a' can match either alternative, and the final '!' defeats every split, so only a step
  // limit stops the search.
  const std::string text = std::string(60, 'a') + "!";
  const auto start = std::chrono::steady_clock::now();
  ScriptHarness harness;
  EXPECT_EQ(
      harness.Run({"Match Regular Expression\tR\t^(a|a)+$\t" + text, "Set Variable\tAFTER\tyes"}),
      11);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_FALSE(harness.Exists("AFTER"));
  try {
    // The error text must mention the limit, so it can be told apart from a malformed pattern.
    engine::MatchesRegularExpression("^(\\w+\\s?)*$", std::string(5000, 'x') + "!");
    ADD_FAILURE() << "no error";
  } catch (const utils::RuntimeError& error) {
    EXPECT_NE(std::string(error.what()).find("limit"), std::string::npos) << error.what();
  }
}

// PCRE2's own default gives up only after ten million steps; this expression needs about three
// million on this text and must already be stopped by the runtime's lower limit.
TEST(MatchRegularExpressionCommandTest, TheRuntimesMatchLimitIsBelowPcre2sDefault) {
  EXPECT_THROW(engine::MatchesRegularExpression("^(a|a)+$", std::string(19, 'a') + "!"),
               utils::RuntimeError);
  // With two choices per character, the work roughly doubles for each added 'a'; 15 of them stay
  // under the limit and answer false.
  EXPECT_FALSE(engine::MatchesRegularExpression("^(a|a)+$", std::string(15, 'a') + "!"));
}

}  // namespace
