#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/script_harness.h"
#include "ui/message_box.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing_support::ScriptHarness;

constexpr const char* kBoxHead = "Runtime error in setup script:";
constexpr const char* kCaption = "Harness Setup - Quorvandelle Tollamere Wizard";
constexpr const char* kLineTenError = "\"not a number\" is not a valid integer value.";

// Nine good lines, then a tenth that cannot run. Comments and empty lines in the source put the
// tenth script line on text line 13 of script.txt, so its location differs from its index.
std::vector<std::string> ScriptFailingOnLineTen() {
  std::vector<std::string> lines = {"# a script whose tenth line fails", ""};
  for (int i = 1; i <= 9; ++i) lines.push_back("Set Variable\tV" + std::to_string(i) + "\tok");
  lines.push_back("# the next line is the tenth");
  lines.push_back("Extract Path\tV1\tnot a number");
  lines.push_back("Set Variable\tAFTER\tnever");
  return lines;
}

// The message the engine wrote to the trace for the error, after the box head.
std::string TracedMessage(const ScriptHarness& h) {
  const std::string prefix = std::string("    ") + kBoxHead + " ";
  for (const auto& line : h.Trace())
    if (line.starts_with(prefix)) return line.substr(prefix.size());
  return {};
}

TEST(RuntimeErrorBox, AnErrorOnTheTenthLineNamesItsSourceLocation) {
  ScriptHarness h;
  h.Silent(false);
  EXPECT_EQ(h.Run(ScriptFailingOnLineTen()), 11);
  EXPECT_EQ(h.Var("V9"), "ok");
  EXPECT_FALSE(h.Exists("AFTER"));

  const std::string message = kLineTenError;
  EXPECT_EQ(TracedMessage(h), message);
  const auto trace = h.Trace();
  ASSERT_GE(trace.size(), 2u);
  // The run ends in the error handler: no closing tags after the error line.
  EXPECT_THAT(std::vector<std::string>(trace.end() - 2, trace.end()),
              ElementsAre("    <pelk>", std::string("    ") + kBoxHead + " " + message));

  ASSERT_EQ(h.Boxes().size(), 1u);
  const auto& box = h.Boxes()[0];
  EXPECT_EQ(box.text,
            std::string(kBoxHead) + "\n\nSource File: script\nLine Number: 13\n\n" + message);
  EXPECT_EQ(box.caption, kCaption);
  EXPECT_EQ(box.flags, ui::kButtonsOk | ui::kIconError);
}

TEST(RuntimeErrorBox, ASilentRunTracesTheErrorWithoutABox) {
  ScriptHarness h;
  EXPECT_EQ(h.Run(ScriptFailingOnLineTen()), 11);
  EXPECT_EQ(TracedMessage(h), kLineTenError);
  EXPECT_THAT(h.Boxes(), IsEmpty());
}

// SILENT from the command line is no truth value: the preamble of the first line fails before
// any line was fetched, so there is no location to show.
TEST(RuntimeErrorBox, AnErrorBeforeTheFirstLineShowsNoLocation) {
  ScriptHarness h;
  h.Silent(false).Assign("SILENT", "perhaps");
  EXPECT_EQ(h.Run({"Set Variable\tFIRST\tran"}), 11);
  EXPECT_FALSE(h.Exists("FIRST"));
  const std::string message = "\"perhaps\" is not a valid boolean.";
  EXPECT_EQ(TracedMessage(h), message);
  ASSERT_EQ(h.Boxes().size(), 1u);
  EXPECT_EQ(h.Boxes()[0].text, std::string(kBoxHead) + "\n\n" + message);
}

// A script that fails the check shows the same box with the faulty line's place; a fault of the
// whole script (unbalanced blocks) names no line.
TEST(RuntimeErrorBox, AFailedCheckShowsTheCheckersMessage) {
  const std::vector<std::string> badLine = {"# line 1", "Set Variable\tA\tx",
                                            "Convert Path\tNOPE\t1"};
  const std::vector<std::string> unbalanced = {"Set Variable\tA\tx", "Repeat"};
  const std::vector<std::string> twoLines = {"Set Variable\tA\tx", "Install Files\tsrc\t*"};
  const std::string target =
      "A target folder must be specified for files that are being installed.\rThe value "
      "$TARGETDIR$ represents the destination folder chosen by the user.";
  const struct {
    std::vector<std::string> script;
    std::string box, trace;
  } cases[] = {
      {badLine,
       std::string(kBoxHead) +
           "\n\nSource File: script\nLine Number: 3\n\nVariable not defined: NOPE",
       "Variable not defined: NOPE (Source File: script, Line Number: 3)"},
      {unbalanced, std::string(kBoxHead) + "\n\nInsufficient UNTIL statements",
       "Insufficient UNTIL statements"},
      {twoLines, std::string(kBoxHead) + "\n\nSource File: script\nLine Number: 2\n\n" + target,
       "A target folder must be specified for files that are being installed.$NEWLINE$The value "
       "$TARGETDIR$ represents the destination folder chosen by the user. (Source File: script, "
       "Line Number: 2)"},
  };
  for (const auto& c : cases) {
    ScriptHarness h;
    h.Silent(false);
    EXPECT_EQ(h.Run(c.script), 11);
    EXPECT_EQ(h.Var("A"), "");  // known to the check, but the line never ran
    ASSERT_EQ(h.Boxes().size(), 1u);
    EXPECT_EQ(h.Boxes()[0].text, c.box);
    const auto trace = h.Trace();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), "    The script check failed: " + c.trace);
  }
}

}  // namespace
