/*
 * Tests the relaunch helpers. RelaunchArguments turns relative values of some switches into
 * absolute ones against the given folder and leaves other arguments as they are.
 * RelaunchAsAdministrator passes its arguments to the installed elevator and turns the elevator's
 * answer into an exit code.
 */
#include "stub/relaunch.h"

#include <gtest/gtest.h>

#include "platform/fake_elevator.h"
#include "stub/setup_main.h"

namespace {

using Args = std::vector<std::string>;

// pkexec starts in root's home: the switch values the run reads must not depend on the folder.
TEST(Relaunch, TheValuesOfTheSwitchesTheRunReadsBecomeAbsolute) {
  EXPECT_EQ(stub::RelaunchArguments({"/s", "-L=logs/trace.log", "/m=media.7z", "/l=second.log",
                                     "NAME=/l=x", "/m=/abs.7z", ""},
                                    "/home/u/Downloads"),
            (Args{"/s", "-L=/home/u/Downloads/logs/trace.log", "/m=/home/u/Downloads/media.7z",
                  "/l=second.log", "NAME=/l=x", "/m=/abs.7z", ""}));
  // A ".." part is resolved against the folder, so /a/b with ../up.log gives /a/up.log, while an
  // absolute value stays unchanged.
  EXPECT_EQ(stub::RelaunchArguments({"/m=/Volumes/x/m.7z", "/l=../up.log"}, "/a/b"),
            (Args{"/m=/Volumes/x/m.7z", "/l=/a/up.log"}));
}

TEST(Relaunch, AnElevatorThatStartsNothingDecidesAlone) {
  platform::FakeElevator fake;
  platform::ScopedElevator installed(fake);
  // A wait-style status with the exit code in its second byte: 3 << 8 is 768 and comes back as
  // exit code 3.
  fake.answer = {true, 3 << 8};
  EXPECT_EQ(stub::RelaunchAsAdministrator("/opt/X.app/Contents/MacOS/zeltstub", {"/s"}), 3);
  ASSERT_EQ(fake.requests.size(), 1u);
  EXPECT_EQ(fake.requests[0].arguments, Args{"/s"});
  EXPECT_TRUE(fake.requests[0].wait);
  fake.answer = {false, platform::kElevationRefusedStatus};
  EXPECT_EQ(stub::RelaunchAsAdministrator("/opt/X", {}), stub::kExitElevationRefused);
}

}  // namespace
