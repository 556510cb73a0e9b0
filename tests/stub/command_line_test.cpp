/*
 * Tests ParseCommandLine, which sorts the program's arguments into a silent flag, media and log
 * switches, variable assignments and overrides. A relative log path is resolved against the
 * working folder it is given.
 */
#include "stub/command_line.h"

#include <gtest/gtest.h>

namespace {

using Strings = std::vector<std::string>;

TEST(CommandLine, SilentSwitchNeedsSwitchCharacterAndWholeWord) {
  // Silent needs "/" or "-" followed by exactly s or qn in any case, and the switch may follow
  // other arguments. Longer words, bare words and an empty argument do not count.
  struct Case {
    Strings args;
    bool silent;
  } cases[] = {
      {{"/S"}, true}, {{"-qn"}, true}, {{"/QN"}, true}, {{"-s"}, true},        {{"/silent"}, false},
      {{"s"}, false}, {{"qn"}, false}, {{""}, false},   {{"x=1", "/s"}, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(stub::ParseCommandLine(c.args, "/cwd").silent, c.silent) << c.args.front();
}

TEST(CommandLine, MediaAndLogSwitchesTakeTheFirstMatchAndKeepCase) {
  // Switch letters compare without case, the first match wins and the value keeps its case. A
  // relative log name is joined to the working folder, and an absolute one stays as it is.
  auto s =
      stub::ParseCommandLine({"-M=/Volumes/x/Media.7z", "/m=/other", "/l=logs/t.log"}, "/home/u");
  EXPECT_EQ(s.mediaSwitchValue, "/Volumes/x/Media.7z");
  EXPECT_EQ(s.logFileName, "/home/u/logs/t.log");
  EXPECT_EQ(stub::ParseCommandLine({"-L=/abs/t.log"}, "/x").logFileName, "/abs/t.log");
}

TEST(CommandLine, SwitchesCountOnlyAtTheStartOfAnArgument) {
  // An assignment whose value holds "/m=" is an assignment, not a media switch.
  auto s = stub::ParseCommandLine({"DIR=/x/m=1", "LOG=/a/l=2"}, "/cwd");
  EXPECT_EQ(s.mediaSwitchValue, "");
  EXPECT_EQ(s.logFileName, "");
  EXPECT_EQ(s.assignments, (Strings{"DIR", "/x/m=1", "LOG", "/a/l=2"}));
}

TEST(CommandLine, AssignmentsAndOverridesSplitAtTheirOwnFirstSeparator) {
  // Names are upper-cased, and an argument holding both separators feeds both lists, each split at
  // its own separator. So "a=b:c" becomes assignment A = b:c and override A=B = c. Empty
  // arguments, unknown switches and bare words are dropped.
  auto s =
      stub::ParseCommandLine({"name=value", "a=b:c", "Mode:fast", "", "/x=1", "-y:2", "s"}, "/cwd");
  EXPECT_EQ(s.assignments, (Strings{"NAME", "value", "A", "b:c"}));
  EXPECT_EQ(s.overrides, (Strings{"A=B", "c", "MODE", "fast"}));
  EXPECT_FALSE(s.silent);
}

}  // namespace
