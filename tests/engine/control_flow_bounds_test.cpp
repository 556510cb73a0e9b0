#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/control_flow_fixture.h"

// Scripts and databases that a build would never make, but that must not take the runtime
// down: deep nesting, huge lists and broken include levels.
namespace control_flow_testing {
namespace {

using ControlFlowBounds = ControlFlowTest;

TEST_F(ControlFlowBounds, DeeplyNestedWhileLoopsAreSkippedWithoutRunningOutOfStack) {
  // A While that fails at once skips 60,000 nested loops in one forward scan.
  constexpr size_t kWhiles = 60000;
  std::vector<std::string> whiles(kWhiles, Condition("While", "X", "0", "never"));
  whiles.insert(whiles.end(), kWhiles, "Wend");
  whiles.push_back(Log("after-while"));
  EXPECT_EQ(RunScript(whiles), 0);
  EXPECT_EQ(Trail(), "after-while");
}

TEST_F(ControlFlowBounds, DeeplyNestedRepeatLoopsAreScannedBackWithoutRunningOutOfStack) {
  // An outer Until that fails once scans back over 100,000 nested Repeat loops (which a failed
  // If skips without running them).
  constexpr size_t kRepeats = 100000;
  std::vector<std::string> repeats = {Set("N", ""), "Repeat", Set("N", "$N$i"),
                                      Condition("If", "X", "0", "never")};
  repeats.insert(repeats.end(), kRepeats - 1, "Repeat");
  repeats.insert(repeats.end(), kRepeats - 1, Condition("Until", "X", "0", "never"));
  repeats.push_back("End");
  repeats.push_back(Condition("Until", "N", "0", "ii"));
  repeats.push_back(Log("after-repeat-$N$"));
  EXPECT_EQ(RunScript(repeats), 0);
  EXPECT_EQ(Trail(), "after-repeat-ii");
}

TEST_F(ControlFlowBounds, ForEachWalksALongListOnce) {
  // 2 MiB of items; the body keeps the last one.
  constexpr size_t kItems = 32768;
  std::string list;
  for (size_t i = 0; i < kItems; ++i)
    list += std::string(58, 'x') + std::to_string(100000 + i) + ";";
  ASSERT_GE(list.size(), 2U << 20);
  H().Assign("LIST", list);
  EXPECT_EQ(RunScript({Line({"For Each", "ITEM", ";", "$LIST$"}), Set("LAST", "$ITEM$"), "Next"}),
            0);
  EXPECT_EQ(H().Var("LAST"), std::string(58, 'x') + std::to_string(100000 + kItems - 1));
  EXPECT_FALSE(H().Exists("ITEM"));
}

// A database whose include levels cannot be right ends the run before its first line, with the
// exit code of a script error.
TEST_F(ControlFlowBounds, BrokenIncludeLevelsEndTheRunBeforeTheFirstLine) {
  const std::vector<std::string> broken[] = {
      {"0*0", "0*0", "R*-1"},          // negative depth
      {"0*0", "0*0", "R*4294967297"},  // wider than a depth can be
      {"0*0", "0*0", "R*two"},         // not a number
      {"0*0", "0*0", "R1"},            // no "*"
      {"0*0", "0*0"},                  // no entry for the last line
  };
  for (const auto& levels : broken) {
    SCOPED_TRACE(levels.back());
    Fresh();
    H().IncludeLevels(levels);
    EXPECT_EQ(RunScript({Log("first"), Log("second")}), 11);
    EXPECT_EQ(Trail(), "");
  }
}

TEST_F(ControlFlowBounds, AHugeJumpInIncludeDepthIsOneRecord) {
  // The include leaves a loop open; back in the caller only the caller's loop is left, so the
  // second Break is outside of any loop.
  H().IncludeLevels(
      {"0*0", "0*0", "0*0", "R*100000000", "R*100000000", "0*0", "0*0", "0*0", "0*0"});
  EXPECT_EQ(RunScript({"Repeat", Log("main"), Log("inc"), "Repeat", "Break",
                       Condition("Until", "X", "0", "never"), Log("z"), "Break"}),
            11);
  EXPECT_EQ(Trail(), "main inc z");
}

}  // namespace
}  // namespace control_flow_testing
