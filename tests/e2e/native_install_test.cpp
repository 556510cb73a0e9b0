#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e/setup_bundle.h"
#include "support/folder_snapshot.h"
#include "support/small_volume.h"
#include "support/temp_dir.h"
#include "utils/process_runner.h"

// Installs through the real runtime: the files of two "Install Files" lines (the second one only
// when FAIL is given; its last file has no source, so it fails), immediately or queued until
// "Apply Changes", and the uninstall of what the logs recorded.
namespace {

namespace fs = std::filesystem;
using testing::Contains;
using testing::HasSubstr;
using testing_support::FolderSnapshot;
using testing_support::ReadTextFile;
using testing_support::WriteTextFile;

const std::vector<std::string> kScript = e2e::InstallOrUninstallScript(
    {e2e::kInstallFilesLine, "If\tFAIL\t5\t\tFALSE", e2e::kInstallFilesLine, "End"}, "$RESULT$");

class NativeInstall : public testing::Test {
 protected:
  NativeInstall()
      : bundle(kScript, {"install_files.1 = a.txt", "install_files.1 = docs/b.txt | docs",
                         "install_files.2 = c.txt", "install_files.2 = missing.txt"}) {
    WriteTextFile(bundle.SourceFolder() + "/data/a.txt", "a from the setup");
    fs::create_directories(bundle.SourceFolder() + "/data/docs");
    WriteTextFile(bundle.SourceFolder() + "/data/docs/b.txt", "b from the setup");
    WriteTextFile(bundle.SourceFolder() + "/data/c.txt", std::string(300 * 1024, 'c'));
    bundle.Build({"--sources-marker"});  // a queued repair needs its sources
    fs::create_directories(parent);
  }

  // A silent run; its engine cache is the default one of the test runtime (below the test's
  // machine root or home folder).
  e2e::SetupBundle::Run Run(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"/s", "TARGET=" + Target(), "OUT=" + out};
    args.insert(args.end(), extra.begin(), extra.end());
    return bundle.Start(args);
  }
  std::string Result() const { return fs::exists(out) ? ReadTextFile(out) : ""; }
  std::string Target() const { return parent + "/Product"; }
  // The engine cache of a privileged run; an ordinary user's lies below its home folder.
  std::string CacheRoot() const { return bundle.RunsEngineCache(); }
  std::vector<std::string> LogFiles() const {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(bundle.Root()))
      if (entry.path().string().find(".native.") != std::string::npos)
        files.push_back(entry.path().string());
    return files;
  }

  e2e::SetupBundle bundle;
  std::string parent = bundle.Root() + "/programs";  // nothing else in it may change
  std::string out = bundle.Root() + "/result.txt";
};

TEST_F(NativeInstall, InstallsThenUninstallsLeavingTheParentAsItWas) {
  const auto before = FolderSnapshot(parent);
  auto run = Run();
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(Result(), "COMPLETE\n");
  EXPECT_EQ(ReadTextFile(Target() + "/a.txt"), "a from the setup");
  EXPECT_EQ(ReadTextFile(Target() + "/docs/b.txt"), "b from the setup");
  EXPECT_THAT(bundle.TraceLines(), Contains("      <NATIVE INSTALL>"));
  EXPECT_EQ(LogFiles().size(), 4u);

  fs::remove(out);
  run = Run({"UNINSTALL=1"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(Result(), "COMPLETE\n");
  EXPECT_THAT(bundle.TraceLines(), Contains("      <NATIVE UNINSTALL>"));
  EXPECT_EQ(FolderSnapshot(parent), before);
}

TEST_F(NativeInstall, DelayedInstallHappensAtApplyChanges) {
  auto run = Run({"DELAYUNTIL_APPLYCHANGES=TRUE"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(Result(), "COMPLETE\n");
  EXPECT_THAT(bundle.TraceLines(), Contains("      <NATIVE DELAYEDINSTALL>"));
  EXPECT_EQ(ReadTextFile(Target() + "/docs/b.txt"), "b from the setup");
}

TEST_F(NativeInstall, AbortRestoresTheParentWithTheOldBytesOfReplacedFiles) {
  fs::create_directories(Target() + "/docs");
  WriteTextFile(Target() + "/a.txt", "the user's own a");
  WriteTextFile(Target() + "/keep.txt", "unrelated");
  fs::create_symlink("a.txt", Target() + "/docs/b.txt");  // a link in the way is not followed
  const auto before = FolderSnapshot(parent);
  auto run = Run(
      {"FAIL=1", "NATIVE_ERROR=ABORT", "NATIVE_OVERWRITE=ALWAYS", "NATIVE_OVERWRITE_OLDER=TRUE"});
  EXPECT_EQ(run.exitCode, 16) << run.output;
  EXPECT_EQ(Result(), "");  // the script ended
  EXPECT_THAT(bundle.TraceLines(), Contains("      <NATIVE ROLLBACK>"));
  EXPECT_EQ(FolderSnapshot(parent), before);
}

TEST_F(NativeInstall, AFullDiskEndsTheInstallAndLeavesTheVolumeAsItWas) {
  testing_support::SmallVolume volume(256);
  if (!volume.Mounted()) GTEST_SKIP() << volume.WhyNot();
  parent = volume.Path();
  fs::create_directories(Target());
  WriteTextFile(Target() + "/a.txt", "the user's own a");
  const auto before = FolderSnapshot(parent);
  // The second line's 300 KiB file does not fit.
  auto run = Run(
      {"FAIL=1", "NATIVE_ERROR=ABORT", "NATIVE_OVERWRITE=ALWAYS", "NATIVE_OVERWRITE_OLDER=TRUE"});
  EXPECT_EQ(run.exitCode, 16) << run.output;
  EXPECT_THAT(bundle.TraceLines(), Contains(HasSubstr("No space left on device")));
  EXPECT_EQ(FolderSnapshot(parent), before);
}

// A repair that fails (ABORTONERROR is TRUE by default) takes back its own changes, at once
// or queued: the installed files, the installed copy and its logs stay as the install left them.
TEST_F(NativeInstall, FailedRepairKeepsTheFirstInstall) {
  for (const char* delayed : {"FALSE", "TRUE"}) {
    SCOPED_TRACE(std::string("DELAYUNTIL_APPLYCHANGES=") + delayed);
    const std::string queued = std::string("DELAYUNTIL_APPLYCHANGES=") + delayed;
    ASSERT_EQ(Run({queued}).exitCode, 0);
    WriteTextFile(Target() + "/a.txt", "changed since");  // the repair replaces it, then fails
    const auto installed = FolderSnapshot(parent);
    const auto cache = FolderSnapshot(CacheRoot());
    ASSERT_FALSE(cache.empty());
    fs::remove(out);
    fs::remove(bundle.TracePath());
    auto run = Run({queued, "FAIL=1", "NATIVE_ERROR=ABORT", "NATIVE_OVERWRITE=ALWAYS",
                    "NATIVE_OVERWRITE_OLDER=TRUE"});
    if (std::string(delayed) == "FALSE") {
      EXPECT_EQ(run.exitCode, 16) << run.output;
    } else {
      EXPECT_EQ(Result(), "CANCEL\n") << run.output;
      EXPECT_THAT(bundle.TraceLines(), Contains("      <NATIVE ROLLBACK>"));
    }
    EXPECT_EQ(FolderSnapshot(parent), installed);
    EXPECT_EQ(FolderSnapshot(CacheRoot()), cache);
    // What the first run recorded is still there to uninstall.
    ASSERT_EQ(Run({"UNINSTALL=1", "REMOVE=TRUE"}).exitCode, 0);
    EXPECT_FALSE(fs::exists(Target()));
  }
}

TEST_F(NativeInstall, AnOrdinaryUserWhoCannotWriteTheCacheStillRollsBack) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run as nobody";
  fs::create_directories(Target());
  WriteTextFile(Target() + "/a.txt", "the user's own a");
  const auto before = FolderSnapshot(parent);
  // An engine cache no one may write (here one below /proc): the records stay in memory.
  auto run = bundle.StartAsNobody({"/s", "TARGET=" + Target(), "OUT=" + out, "FAIL=1",
                                   "OVERRIDECACHE=/proc/zelt-no-cache/", "NATIVE_ERROR=ABORT",
                                   "NATIVE_OVERWRITE=ALWAYS", "NATIVE_OVERWRITE_OLDER=TRUE"});
  EXPECT_EQ(run.exitCode, 16) << run.output;
  EXPECT_THAT(bundle.TraceLines(), Contains(HasSubstr("Undo logs kept in memory")));
  EXPECT_EQ(FolderSnapshot(parent), before);
}

TEST_F(NativeInstall, PrivilegedUninstallTrustsOnlyRootsLogs) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the logs to nobody";
  ASSERT_EQ(Run().exitCode, 0);
  const auto installed = FolderSnapshot(parent);
  for (const auto& file : LogFiles()) ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
  fs::remove(out);
  auto run = Run({"UNINSTALL=1"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(Result(), "CANCEL\n");
  EXPECT_EQ(FolderSnapshot(parent), installed);
  EXPECT_THAT(bundle.TraceLines(), Contains(HasSubstr("not owned by root, not walked")));
}

}  // namespace

namespace {

// The offline media archive (/m=) is unpacked beside the runtime when the first files are
// installed; one that cannot be unpacked (a wrong password) leaves nothing that would make a
// later run skip the extraction.
class OfflineMedia : public testing::Test {
 protected:
  void Build(const std::string& storedPassword) {
    bundle.emplace(
        std::vector<std::string>{
            "Install Files\t\t\t$TARGET$\tFALSE\tFALSE\tFALSE\tFALSE\t\tFALSE\tFALSE\tFALSE\tFALSE",
            "Write to Text File\t$OUT$\tinstalled\tFALSE"},
        std::vector<std::string>{"compiler.MIN_EXTRACT = AUTO",
                                 "password.OFFLINE = " + storedPassword});
    bundle->Build();
    const std::string staging = bundle->Root() + "/staging";
    fs::create_directories(staging + "/data");
    WriteTextFile(staging + "/data/media.txt", "from the media");
    utils::ChildCommand archiver;
    archiver.executable = "/usr/bin/7zz";
    archiver.arguments = {"a", "-prightpassword", archive(), "data"};
    archiver.workingFolder = staging;
    archiver.output = utils::ChildOutput::Capture;
    ASSERT_EQ(utils::RunChild(archiver).rawStatus, 0);
  }
  e2e::SetupBundle::Run Run() {
    return bundle->Start({"/s", "/m=" + archive(), "TARGET=" + bundle->Root() + "/target",
                          "OUT=" + bundle->Root() + "/out.txt"});
  }
  std::string archive() const { return bundle->Root() + "/offline.7z"; }
  // Beside the runtime's own place in the bundle (Contents/Library/).
  std::string Unpacked() const { return bundle->LibraryFolder() + "data"; }

  std::optional<e2e::SetupBundle> bundle;
};

TEST_F(OfflineMedia, AWrongPasswordLeavesNothingBehind) {
  Build("wrongpassword");
  auto run = Run();
  EXPECT_NE(run.exitCode, 0) << run.output;
  EXPECT_FALSE(fs::exists(bundle->Root() + "/out.txt"));
  EXPECT_FALSE(fs::exists(Unpacked()));
}

TEST_F(OfflineMedia, TheRightPasswordUnpacksTheMediaOnce) {
  Build("rightpassword");
  auto run = Run();
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(ReadTextFile(Unpacked() + "/media.txt"), "from the media");
  EXPECT_TRUE(fs::exists(bundle->Root() + "/out.txt"));
}

}  // namespace
