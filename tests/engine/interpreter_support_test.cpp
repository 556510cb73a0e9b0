/*
 * Tests helpers of the interpreter. They split a "file*line" source location, split text at the
 * first separator, read the truth value before a bar, build the command-line text, and replace
 * #NAME# references from a flat name/value list.
 */
#include "engine/support/interpreter_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/variables/hash_names.h"
#include "utils/errors.h"
#include "utils/locations.h"

namespace {

TEST(SourceLocation, SplitsAtTheFirstStar) {
  const struct {
    std::string location;
    std::string wholeFile;
    std::string shortFile;
    int line;
  } cases[] = {
      {"script.txt*12", "script.txt", "script", 12},
      {"folder/sub/inc.lib.txt*3", "folder/sub/inc.lib.txt", "inc.lib", 3},
      {"noext*0", "noext", "noext", 0},
      {"*5", "", "", 5},
      {"a.txt*+7", "a.txt", "a", 7},
      {"a.txt*-1", "a.txt", "a", -1},
      {"no star", "", "", 0},
      {"", "", "", 0},
      {"a.txt*", "a.txt", "a", 0},
      {"a.txt*x12", "a.txt", "a", 0},
      {"a.txt*12x", "a.txt", "a", 0},
      {"a.txt* 12", "a.txt", "a", 0},
      {"a.txt*99999999999", "a.txt", "a", 0},
      {"a*b*7", "a", "a", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.location);
    EXPECT_EQ(engine::SourceFileOfLocation(c.location, true), c.wholeFile);
    EXPECT_EQ(engine::SourceFileOfLocation(c.location, false), c.shortFile);
    EXPECT_EQ(engine::SourceLineOfLocation(c.location), c.line);
  }
}

TEST(FieldSplit, SplitsAtTheFirstSeparatorOnly) {
  const struct {
    std::string text;
    std::string separator;
    std::string left;
    std::string right;
  } cases[] = {
      {"value|TRUE", "|", "value", "TRUE"},
      {"plain", "|", "plain", ""},
      {"a|b|c", "|", "a", "b|c"},
      {"|x", "|", "", "x"},
      {"x|", "|", "x", ""},
      {"", "|", "", ""},
      {"a::b::c", "::", "a", "b::c"},
      {"xAa", "a", "xA", ""},  // exact case
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Both outputs start as "stale" to show that each is always overwritten, the right one with ""
    // when there is no separator.
    std::string left = "stale", right = "stale";
    engine::SplitAtSeparator(c.text, left, right, c.separator);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(right, c.right);
  }
}

TEST(FieldSplit, BooleanBeforeBarReadsStrictly) {
  // The text before the first bar, or the whole text, is TRUE or FALSE in either case, or an
  // integer that is true when non-zero. Anything else, including an empty text or a trailing
  // space, throws.
  EXPECT_TRUE(engine::BooleanBeforeBar("TRUE|FALSE"));
  EXPECT_FALSE(engine::BooleanBeforeBar("false|TRUE"));
  EXPECT_TRUE(engine::BooleanBeforeBar("-3"));
  EXPECT_FALSE(engine::BooleanBeforeBar("0|"));
  for (const char* text : {"maybe|TRUE", "|TRUE", "", "TRUE |"})
    EXPECT_THROW(engine::BooleanBeforeBar(text), utils::RuntimeError) << text;
}

TEST(CommandLineText, EveryArgumentEndsWithTheLineBreakPlaceholder) {
  // The argument list is process-wide, so the real one is saved here and restored at the end. The
  // program name is left out, and arguments are joined unquoted, each ending with $NEWLINE$.
  const std::vector<std::string> saved = utils::ProcessArguments();
  const char* const twoArguments[] = {"zeltstub", "/s", "NAME=a b"};
  utils::SetProcessArguments(3, twoArguments);
  EXPECT_EQ(engine::BuildCommandLineText(), "/s$NEWLINE$NAME=a b$NEWLINE$");
  const char* const none[] = {"zeltstub"};
  utils::SetProcessArguments(1, none);
  EXPECT_EQ(engine::BuildCommandLineText(), "");

  std::vector<const char*> restore;
  for (const auto& argument : saved) restore.push_back(argument.c_str());
  utils::SetProcessArguments(static_cast<int>(restore.size()), restore.data());
}

TEST(HashNames, ReplacesInTextsAndCallerBuffers) {
  // The list holds name, value pairs, and a name matches regardless of case. A's value contains
  // #b#, which expands further to give "xy". An unknown name stays as written, and a value that
  // refers to itself still ends holding #SELF#.
  const std::vector<std::string> pairs = {"A", "x#b#", "B", "y", "SELF", "#SELF##SELF#"};
  std::string text = "[#a#] #MISSING#";
  engine::ReplaceHashNamesInPlace(text, pairs);
  EXPECT_EQ(text, "[xy] #MISSING#");
  EXPECT_NE(engine::ReplaceHashNames("#SELF#", pairs).find("#SELF#"), std::string::npos);

  char buffer[8] = "#A#-#B#";
  engine::ReplaceHashNamesInBuffer(buffer, sizeof buffer, pairs);
  EXPECT_STREQ(buffer, "xy-y");
  // A 4-byte buffer keeps three characters and the terminator, so "longer" is cut to "lon".
  char small[4] = "#A#";
  engine::ReplaceHashNamesInBuffer(small, sizeof small, {"A", "longer"});
  EXPECT_STREQ(small, "lon");  // cut to the capacity, terminator included
}

}  // namespace
