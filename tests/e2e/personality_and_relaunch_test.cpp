#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "e2e/setup_bundle.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

void MakeExecutableScript(const std::string& path, const std::string& body) {
  testing_support::WriteTextFile(path, "#!/bin/sh\n" + body);
  fs::permissions(path, fs::perms::all);
}

// A setup that needs administrator rights, in the runtime that has a stand-in for pkexec: the
// stand-in records what it gets, then runs it (as the same user: a relaunched run never
// relaunches again) or refuses as pkexec does, without running anything.
class Relaunch : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to drop to the user nobody";
    bundle.Build({"--stub", ZELT_TEST_ELEVATION_STUB_EXE});
    helper = bundle.Root() + "/elevate.sh";
    record = bundle.Root() + "/record.txt";
  }
  void Helper(const std::string& then) {
    MakeExecutableScript(
        helper, "for a in \"$@\"; do echo \"arg:$a\"; done > " + record + "\n" + then + "\n");
  }
  e2e::SetupBundle bundle{{"Terminate with Exit Code\t$CODE$"},
                          {"compiler.UAC = RequireAdministrator"}};
  std::string helper, record;
};

TEST_F(Relaunch, TheElevatedRunKeepsTheCallersContextAndItsOwnExitCode) {
  Helper("exec \"$@\"");
  testing_support::ScopedEnv elevation("ZELT_TEST_ELEVATION_HELPER", helper);
  testing_support::ScopedEnv home("HOME", bundle.Root() + "/home");
  // 126 and 127 are also what pkexec answers for a refusal: the elevated run's own count.
  for (const char* code : {"126", "127", "5"}) {
    auto run = bundle.StartAsNobody({"/s", "/m=media.7z", std::string("CODE=") + code});
    EXPECT_EQ(run.exitCode, std::stoi(code)) << run.output;
    EXPECT_THAT(run.output, Not(HasSubstr("ZELT"))) << "the marker is not shown";
  }
  const std::string recorded = testing_support::ReadTextFile(record);
  const std::string cwd = fs::current_path().string();
  EXPECT_THAT(recorded, HasSubstr("arg:--chdir=" + cwd + "\n"));
  EXPECT_THAT(recorded, HasSubstr("arg:HOME=" + bundle.Root() + "/home\n"));
  EXPECT_THAT(recorded, HasSubstr("arg:TMPDIR=" + bundle.TempFolder() + "\n"));
  EXPECT_THAT(recorded, HasSubstr("arg:ZELTSTUB_INVOKING_UID=" +
                                  std::to_string(::getpwnam("nobody")->pw_uid) + "\n"));
  EXPECT_THAT(recorded, HasSubstr("arg:" + bundle.Executable() + "\n"));
  EXPECT_THAT(recorded, HasSubstr("arg:/m=" + cwd + "/media.7z\narg:CODE=5\n"));
  EXPECT_THAT(recorded, HasSubstr("arg:/l=" + bundle.TracePath() + "\n"));
  EXPECT_THAT(bundle.TraceLines(), Contains("</Quorvandelle>")) << "the elevated run's trace";
  EXPECT_THAT(bundle.TempFolderEntries(), IsEmpty());
}

TEST_F(Relaunch, ARefusalIsTakenFromTheMarkerNeverASuccess) {
  const std::string kRefused =
      "    Administrator rights were refused, or pkexec, which asks for them, could not run";
  for (const char* refusal : {"exit 126", "exit 127", "exit 0"}) {
    Helper(refusal);
    testing_support::ScopedEnv elevation("ZELT_TEST_ELEVATION_HELPER", helper);
    auto run = bundle.StartAsNobody({"/s", "CODE=0"});
    EXPECT_EQ(run.exitCode, 12) << refusal << ": " << run.output;
    EXPECT_THAT(bundle.TraceLines(), Contains(kRefused));
    EXPECT_THAT(bundle.TempFolderEntries(), IsEmpty());
  }
  // No program to ask with (no pkexec): the same end, and the trace says why.
  testing_support::ScopedEnv elevation("ZELT_TEST_ELEVATION_HELPER", bundle.Root() + "/none");
  auto run = bundle.StartAsNobody({"/s", "CODE=0"});
  EXPECT_EQ(run.exitCode, 12) << run.output;
  EXPECT_THAT(bundle.TraceLines(), Contains(kRefused));
}

// An elevated run that ends without an exit code (here its elevation program is killed after it)
// ends the first one with 11 and says so: in the trace both runs share, or on standard error
// without one.
TEST_F(Relaunch, AnElevatedRunEndedByASignalIsARuntimeErrorThatSaysWhy) {
  Helper("\"$@\"\nkill -KILL $$");
  testing_support::ScopedEnv elevation("ZELT_TEST_ELEVATION_HELPER", helper);
  const std::string reason =
      "The run with administrator rights ended without an exit code (signal 9)";
  auto run = bundle.StartAsNobody({"/s", "CODE=0"});
  EXPECT_EQ(run.exitCode, 11) << run.output;
  EXPECT_THAT(bundle.TraceLines(), Contains("    " + reason));
  run = bundle.StartAsNobody({"/s", "CODE=0"}, true);
  EXPECT_EQ(run.exitCode, 11) << run.output;
  EXPECT_THAT(run.output, HasSubstr("zeltstub: " + reason));
  EXPECT_THAT(bundle.TempFolderEntries(), IsEmpty());
}

// The shipped runtime never takes its elevation program from the environment.
TEST_F(Relaunch, TheShippedRuntimeIgnoresAnElevationProgramNamedInTheEnvironment) {
  e2e::SetupBundle shipped({}, {"compiler.UAC = requireAdministrator"});
  shipped.Build();
  Helper("exec \"$@\"");
  testing_support::ScopedEnv elevation("ZELTSTUB_ELEVATION_HELPER", helper);
  shipped.StartAsNobody({"/s"});
  EXPECT_FALSE(fs::exists(record)) << "the named helper ran";
}

TEST(RelaunchAsRoot, RootRunsTheSetupItself) {
  if (::geteuid() != 0) GTEST_SKIP() << "runs as root only";
  e2e::SetupBundle bundle({}, {"compiler.UAC = requireAdministrator"});
  bundle.Build({"--stub", ZELT_TEST_ELEVATION_STUB_EXE});
  testing_support::ScopedEnv elevation("ZELT_TEST_ELEVATION_HELPER", "/bin/false");
  auto run = bundle.Start({"/s"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_THAT(bundle.TraceLines(), Contains("</Quorvandelle>"));
}

TEST(LauncherPersonality, AnyCaseOfTheNameRunsNoSetup) {
  e2e::SetupBundle bundle;
  bundle.Build();
  std::string launcher = bundle.AppPath() + "/Contents/MacOS/QonfStub";
  fs::copy_file(bundle.Executable(), launcher);
  EXPECT_EQ(bundle.StartProgram(launcher, {}, true).exitCode, 0);
  // Switches are not parsed: they are documents for a target that this bundle does not name.
  auto run = bundle.StartProgram(launcher, {"/s"});
  EXPECT_NE(run.exitCode, 0);
  EXPECT_THAT(run.output, HasSubstr("target.object"));
  EXPECT_THAT(bundle.TempFolderEntries(), IsEmpty());
  EXPECT_FALSE(fs::exists(bundle.TracePath()));
}

TEST(LauncherPersonality, DocumentsGoToTheProgramNamedInTargetObject) {
  testing_support::TempDir dir;
  std::string macos = dir / "Type.app/Contents/MacOS";
  fs::create_directories(macos);
  fs::copy_file(ZELT_STUB_EXE, macos + "/qonfstub");
  std::string opened = dir / "opened.txt";
  MakeExecutableScript(dir / "viewer.sh", "echo \"$@\" > " + opened + ".part && mv " + opened +
                                              ".part " + opened + "\n");
  testing_support::WriteTextFile(macos + "/target.object", dir / "viewer.sh\n");
  e2e::SetupBundle unused;
  auto run = unused.StartProgram(macos + "/qonfstub", {"/docs/a.txt", "b c.txt"}, true);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // The program is started, not waited for.
  for (int i = 0; i < 100 && !fs::exists(opened); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(testing_support::ReadTextFile(opened), "/docs/a.txt b c.txt\n");
}

}  // namespace
