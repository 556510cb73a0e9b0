#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "e2e/setup_bundle.h"
#include "support/folder_snapshot.h"
#include "support/temp_dir.h"
#include "support/user_tree.h"

// An install over a tree of the user's own files that meets a signal after its commit or a second
// run of the product: what is committed stays for the uninstall, a second run changes nothing
// while the first holds the undo logs, and the uninstall after both leaves nothing. (Signals
// before the commit are rows of user_files_end_paths_test.cpp.)
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using e2e::GridFileName;
using testing::Contains;
using testing::IsEmpty;
using testing_support::BackupsBelow;
using testing_support::FolderSnapshotWithModes;
using testing_support::WriteTextFile;
using testing_support::WriteUserFile;

constexpr int kFolders = 10;
constexpr int kFilesPerFolder = 100;

// The install, a mark that it is done, a pause while rollback is still allowed, "Apply Changes",
// another mark and pause; with UNINSTALL the uninstall.
std::vector<std::string> Script() {
  return {
      "Set Variable\tTARGETDIR\t$TARGET$",
      "If\tUNINSTALL\t5\t\tFALSE",
      "Apply Changes\t\tRESULT\tFALSE\tTRUE",
      "Else",
      e2e::kInstallFilesLine,
      "Write to Text File\t$MARK$\tinstalled\tFALSE",
      "Sleep\t$PAUSE$",
      "Apply Changes\t\tRESULT\tTRUE\tFALSE",
      "Write to Text File\t$MARK$.committed\tcommitted\tFALSE",
      "Sleep\t$LATER$",
      "End",
  };
}

class InstallOverUserFiles : public testing::Test {
 protected:
  InstallOverUserFiles() : bundle(Script(), e2e::GridInstallConf(kFolders, kFilesPerFolder)) {
    e2e::WriteGridSources(bundle, kFolders, kFilesPerFolder, 4096);
    bundle.Build({"--sources-marker"});
    // The user's tree: files the install replaces (in every folder, early and late in the
    // copy), files beside them, odd modes, times long past.
    for (int d = 0; d < kFolders; ++d)
      for (int f : {0, 57, 99}) {
        WriteUserFile(Target() + "/" + GridFileName(d, f), "the user's " + GridFileName(d, f), 0640,
                      1000000000 + d * 100 + f);
        WriteUserFile(Target() + "/d" + std::to_string(d) + "/mine" + std::to_string(f), "beside",
                      0600, 900000000);
      }
    WriteUserFile(Target() + "/notes.txt", "the user's notes", 0755, 800000000);
  }

  std::string Target() const { return parent + "/Product"; }
  size_t InstalledFiles() const {
    size_t count = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(Target(), ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
      count += it->path().filename().string().find(".zelt-") == std::string::npos &&
                       it->is_regular_file(ec)
                   ? 1
                   : 0;
    return count;
  }
  std::vector<std::string> Args(const std::string& pause, const std::string& later = "0") const {
    return {"/s", "TARGET=" + Target(), "MARK=" + mark, "PAUSE=" + pause, "LATER=" + later};
  }
  // A second run beside a launched one: a trace log of its own.
  e2e::SetupBundle::Run SecondRun(std::vector<std::string> args) const {
    args.insert(args.begin(), "/l=" + secondTrace);
    return bundle.Start(args, true);
  }
  bool SecondTraceHas(const std::string& text) const {
    return fs::exists(secondTrace) &&
           testing_support::ReadTextFile(secondTrace).find(text) != std::string::npos;
  }
  // The four undo logs of the product, by name, with their contents.
  std::map<std::string, std::string> UndoLogs() const {
    std::map<std::string, std::string> logs;
    for (const auto& [name, state] : FolderSnapshotWithModes(bundle.Root() + "/machine"))
      if (name.find(".native.") != std::string::npos) logs[name] = state;
    return logs;
  }

  // Starts an install and answers once ready says so (or the run ended, or a minute passed).
  std::unique_ptr<utils::ChildHandle> LaunchUntil(const std::vector<std::string>& args,
                                                  const std::function<bool()>& ready) const {
    auto child = bundle.Launch(args);
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!ready() && !child->Wait(1ms) && std::chrono::steady_clock::now() < deadline) {
    }
    return child;
  }

  // Starts an install, sends the signal once signalNow says so, and answers the exit status.
  int SignalledRun(int signal, const std::function<bool()>& signalNow,
                   const std::vector<std::string>& args) {
    auto child = LaunchUntil(args, signalNow);
    EXPECT_FALSE(child->Ended()) << "the run ended before the signal";
    ::kill(child->Pid(), signal);
    const auto status = child->Wait(60s);
    return status.has_value() ? *status : -1;
  }

  e2e::SetupBundle bundle;
  std::string parent = bundle.Root() + "/programs";
  std::string mark = bundle.Root() + "/installed.mark";
  std::string secondTrace = bundle.Root() + "/second-trace.log";
};

// After "Apply Changes" nothing can be rolled back: a signal ends the run at once, as ever, and
// what was installed stays for the uninstall, which takes it all.
TEST_F(InstallOverUserFiles, ASignalAfterTheCommitEndsTheRunAndKeepsTheInstall) {
  fs::remove_all(Target());
  const auto before = FolderSnapshotWithModes(parent);
  const int status = SignalledRun(
      SIGTERM, [&] { return fs::exists(mark + ".committed"); }, Args("0", "60000"));
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 143);
  EXPECT_EQ(InstalledFiles(), static_cast<size_t>(kFolders * kFilesPerFolder));

  const auto run = bundle.Start({"/s", "TARGET=" + Target(), "UNINSTALL=1"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(FolderSnapshotWithModes(parent), before);
  EXPECT_THAT(BackupsBelow(bundle.Root()), IsEmpty());
}

// Two runs of one product at once: a silent second run is refused with exit code 13 before it
// changes anything (its files and the first run's logs stay as they are); the first run then
// ends as it would have, and the uninstall leaves nothing.
TEST_F(InstallOverUserFiles, ASecondSilentRunIsRefusedAndChangesNothing) {
  const auto before = FolderSnapshotWithModes(parent);
  auto first = LaunchUntil(Args("60000"), [&] { return fs::exists(mark); });
  ASSERT_TRUE(fs::exists(mark));
  const auto during = FolderSnapshotWithModes(parent);
  const auto logs = UndoLogs();
  ASSERT_EQ(logs.size(), 4u);

  const auto second =
      SecondRun({"/s", "TARGET=" + Target(), "MARK=" + mark + ".2", "PAUSE=0", "LATER=0",
                 "NATIVE_OVERWRITE=ALWAYS", "NATIVE_OVERWRITE_OLDER=TRUE"});
  EXPECT_EQ(second.exitCode, 13) << second.output;
  EXPECT_TRUE(SecondTraceHas("Another run of this setup is changing the product"));
  EXPECT_FALSE(fs::exists(mark + ".2"));  // the script ended at "Install Files"
  EXPECT_EQ(FolderSnapshotWithModes(parent), during);
  EXPECT_EQ(UndoLogs(), logs);

  ::kill(first->Pid(), SIGINT);  // the first run's cancel: it rolls back
  const auto status = first->Wait(60s);
  ASSERT_TRUE(status && WIFEXITED(*status)) << status.value_or(-1);
  EXPECT_EQ(WEXITSTATUS(*status), 130);
  EXPECT_EQ(FolderSnapshotWithModes(parent), before);
  EXPECT_THAT(BackupsBelow(bundle.Root()), IsEmpty());
}

// A second run with windows (not silent) waits for the first, saying so, and installs once the
// first has ended (here: rolled back on its cancel); the uninstall after both leaves nothing.
TEST_F(InstallOverUserFiles, ASecondRunWaitsForTheFirstAndTheUninstallAfterBothLeavesNothing) {
  fs::remove_all(Target());
  const auto before = FolderSnapshotWithModes(parent);
  auto first = LaunchUntil(Args("60000"), [&] { return fs::exists(mark); });
  ASSERT_TRUE(fs::exists(mark));

  auto second = std::async(std::launch::async, [&] {
    return SecondRun({"TARGET=" + Target(), "MARK=" + mark + ".2", "PAUSE=0", "LATER=0",
                      "NATIVE_OVERWRITE=ALWAYS", "NATIVE_OVERWRITE_OLDER=TRUE"});
  });
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!SecondTraceHas("Another run of this setup is changing the product") &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(fs::exists(mark + ".2")) << "the second run did not wait";
  ::kill(first->Pid(), SIGTERM);
  const auto status = first->Wait(60s);
  const auto secondRun = second.get();
  ASSERT_TRUE(status && WIFEXITED(*status)) << status.value_or(-1);
  EXPECT_EQ(WEXITSTATUS(*status), 143);
  EXPECT_EQ(secondRun.exitCode, 0) << secondRun.output;
  EXPECT_TRUE(SecondTraceHas("The other run has ended"));
  EXPECT_TRUE(fs::exists(mark + ".2"));
  EXPECT_EQ(InstalledFiles(), static_cast<size_t>(kFolders * kFilesPerFolder));

  const auto run = bundle.Start({"/s", "TARGET=" + Target(), "UNINSTALL=1"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(FolderSnapshotWithModes(parent), before);
  EXPECT_THAT(BackupsBelow(bundle.Root()), IsEmpty());
}

}  // namespace
