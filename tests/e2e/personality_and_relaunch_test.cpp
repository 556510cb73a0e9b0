#include <gmock/gmock.h>
#include <gtest/gtest.h>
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

// Lets the user nobody walk and write the test's folders.
void OpenForEveryone(const std::string& root) {
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_directory()) fs::permissions(entry.path(), fs::perms::all);
  }
  fs::permissions(root, fs::perms::all);
}

std::vector<std::string> AsNobody(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"--reuid=nobody", "--regid=nogroup", "--clear-groups"};
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

class Relaunch : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to drop to the user nobody";
    bundle.Build();
    OpenForEveryone(bundle.Root());
    helper = bundle.Root() + "/elevate.sh";
    record = bundle.Root() + "/record.txt";
  }
  e2e::SetupBundle bundle{{}, {"compiler.UAC = RequireAdministrator"}};
  std::string helper, record;
};

TEST_F(Relaunch, WaitsForTheElevatedRunAndEndsWithItsExitCode) {
  // Existing zelt1 (folder) and zelt2 (file) push the support folder to zelt3; the stand-in
  // for the elevation tool records its arguments and what lies in the temporary folder.
  fs::create_directory(bundle.TempFolder() + "/zelt1");
  testing_support::WriteTextFile(bundle.TempFolder() + "/zelt2", "");
  MakeExecutableScript(helper, "for a in \"$@\"; do echo \"arg:$a\"; done > " + record +
                                   "\nls \"$TMPDIR\" | sed 's/^/tmp:/' >> " + record +
                                   "\nexit 7\n");
  testing_support::ScopedEnv elevation("ZELTSTUB_ELEVATION_HELPER", helper);
  auto run = bundle.StartProgram(
      "/usr/bin/setpriv",
      AsNobody({bundle.Executable(), "/l=" + bundle.TracePath(), "/s", "NAME=a value"}), true);
  EXPECT_EQ(run.exitCode, 7) << run.output;
  std::string recorded = testing_support::ReadTextFile(record);
  EXPECT_THAT(recorded, HasSubstr("arg:" + bundle.Executable() + "\n"));
  EXPECT_THAT(recorded, HasSubstr("arg:/s\narg:NAME=a value\n"));
  EXPECT_THAT(recorded, HasSubstr("tmp:zelt3\n"));
  auto trace = bundle.TraceLines();
  EXPECT_THAT(trace, Contains("    <GlobalLists>"));
  EXPECT_THAT(trace, Not(Contains("    </GlobalLists>")));
  EXPECT_THAT(trace, Not(Contains("</Quorvandelle>")));
  // Only what the test put there is left.
  auto left = bundle.TempFolderEntries();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"zelt1", "zelt2"}));
}

TEST_F(Relaunch, RefusedAuthorizationIsNeverASuccess) {
  MakeExecutableScript(helper, "exit 126\n");
  testing_support::ScopedEnv elevation("ZELTSTUB_ELEVATION_HELPER", helper);
  auto run = bundle.StartProgram("/usr/bin/setpriv", AsNobody({bundle.Executable(), "/s"}), true);
  EXPECT_EQ(run.exitCode, 12) << run.output;
  EXPECT_THAT(bundle.TempFolderEntries(), IsEmpty());
}

TEST(RelaunchAsRoot, RootRunsTheSetupItself) {
  if (::geteuid() != 0) GTEST_SKIP() << "runs as root only";
  e2e::SetupBundle bundle({}, {"compiler.UAC = requireAdministrator"});
  bundle.Build();
  testing_support::ScopedEnv elevation("ZELTSTUB_ELEVATION_HELPER", "/bin/false");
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
