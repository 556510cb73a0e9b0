#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/setup_bundle.h"
#include "support/folder_snapshot.h"
#include "support/local_web_server.h"
#include "support/process_state.h"
#include "support/temp_dir.h"
#include "utils/child_launch.h"

// A web build through the real runtime: its block is downloaded from a local nginx, extracted by
// the real archiver and placed; the lines in the block install from it.
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::ReadTextFile;
using testing_support::WriteTextFile;

constexpr const char* kArchiver = "/usr/bin/7zz";

const std::vector<std::string> kScript = {
    "Set Variable\tTARGETDIR\t$TARGET$",
    "Web Media Block\tPart1\t$URL$",
    "@Part1\tInstall Files\t\t\t$TARGETDIR$\tFALSE\tFALSE\tFALSE\tFALSE\t\tFALSE\tFALSE\tFALSE\t"
    "FALSE",
    "@Part1\tFile Bag\t\t\t\tBAG",
    "Write to Text File\t$OUT$\tbag $BAG$\tFALSE",
    "Write to Text File\t$OUT$\tdata $DATADIR$\tFALSE",
};

class WebMedia : public testing::Test {
 protected:
  void SetUp() override {
    if (!web_.Available()) GTEST_SKIP() << web_.Why();
    if (::access(kArchiver, X_OK) != 0) GTEST_SKIP() << kArchiver << " is not installed";
    WriteTextFile(blockSource_.Path() + "/Part1/app/one.txt", "one");
    WriteTextFile(blockSource_.Path() + "/Part1/FileBag4/bag.txt", "bag");
    utils::ChildCommand child;
    child.executable = kArchiver;
    child.arguments = {"a", "-t7z", web_.Root() + "/blocks/Part1.7zip", "Part1"};
    child.workingFolder = blockSource_.Path();
    fs::create_directories(web_.Root() + "/blocks");
    ASSERT_EQ(utils::RunChild(child).rawStatus, 0);
    bundle_.Build();
  }

  e2e::SetupBundle::Run Run(const std::string& urlPath) {
    return bundle_.Start(
        {"/s", "TARGET=" + Target(), "URL=" + web_.HttpUrl(urlPath), "OUT=" + out_});
  }
  std::string Target() const { return bundle_.Root() + "/programs/Product"; }
  // Every file below the test's folder whose name is name.
  std::vector<std::string> Named(const std::string& name) const {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(bundle_.Root()))
      if (entry.path().filename() == name && entry.is_regular_file()) found.push_back(entry.path());
    return found;
  }
  static std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(folder)) entries.push_back(entry.path());
    return entries;
  }
  std::size_t Requests() const { return web_.Requests().size(); }

  testing_support::LocalWebServer web_;
  testing_support::TempDir blockSource_;
  e2e::SetupBundle bundle_{kScript,
                           {"build_mode = WEB", "media_move = Part1 | app/one.txt | bin",
                            "install_files.1 = bin/one.txt"}};
  std::string out_ = bundle_.Root() + "/result.txt";
};

TEST_F(WebMedia, InstallsFromTheDownloadedBlockAndFetchesItOncePerRevision) {
  fs::create_directories(bundle_.HomeFolder());
  const std::vector<std::string> homeBefore = Entries(bundle_.HomeFolder());
  const auto bundleBefore = testing_support::FolderSnapshot(bundle_.AppPath());
  std::size_t mark = Requests();
  auto run = Run("/blocks/Part1.7zip");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(ReadTextFile(Target() + "/one.txt"), "one");
  // The data folder of a web build is the revision's folder in the engine cache; the block
  // lands there, with its marker.
  const std::string data = bundle_.AllUsersEngineCache() + bundle_.RevisionCode() + "/";
  const std::string out = ReadTextFile(out_);
  EXPECT_THAT(out, testing::StartsWith("bag /"));
  EXPECT_THAT(out, testing::EndsWith("/FileBag4\ndata " + data + "\n"));
  EXPECT_EQ(Named(bundle_.RevisionCode()),
            std::vector<std::string>{data + "Part1/" + bundle_.RevisionCode()});
  EXPECT_TRUE(Named("Part1.7zip").empty());  // the download is deleted once placed
  EXPECT_EQ(testing_support::FolderSnapshot(bundle_.AppPath()), bundleBefore);
  // Beside the data folder only the data folder: no extraction folder left.
  for (const auto& entry : fs::directory_iterator(bundle_.AllUsersEngineCache()))
    EXPECT_EQ(entry.path().string() + "/", data);
  EXPECT_GE(Requests(), mark + 1);
  EXPECT_EQ(Entries(bundle_.HomeFolder()), homeBefore);  // no extraction folder in HOME

  fs::remove(Target() + "/one.txt");
  mark = Requests();
  run = Run("/blocks/Part1.7zip");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(ReadTextFile(Target() + "/one.txt"), "one");
  usleep(300 * 1000);  // nginx logs a request once it is done
  EXPECT_EQ(Requests(), mark);
}

TEST_F(WebMedia, AMissingBlockEndsASilentRunAtOnceWithTheError) {
  auto run = Run("/blocks/missing.7zip");
  EXPECT_EQ(run.exitCode, 16) << run.output;
  EXPECT_FALSE(fs::exists(Target() + "/one.txt"));
  EXPECT_TRUE(Named(bundle_.RevisionCode()).empty());
  std::string trace;
  for (const auto& line : bundle_.TraceLines()) trace += line + "\n";
  EXPECT_THAT(trace + run.output,
              testing::HasSubstr("Unable to download installation data from the web"));
}

// Ctrl-C while a block downloads (slowly) or while the archiver runs: the run ends at once with
// 130, the archiver with it, and neither the block's media folder (a stale one it had emptied
// included) nor an extraction folder is left for a later run to trip over.
TEST_F(WebMedia, ASignalDuringTheDownloadOrTheExtractionLeavesNoBlockBehind) {
  // The real archiver, which then stays in the extraction until it is ended; its pid in a file.
  const std::string pidFile = bundle_.Root() + "/archiver.pid";
  const std::string archiver = bundle_.Root() + "/archiver.sh";
  WriteTextFile(archiver, "#!/bin/sh\n" + std::string(kArchiver) +
                              " \"$@\" >/dev/null || exit $?\n"
                              "case \"$*\" in *.zelt-media-*) ;; *) exit 0 ;; esac\n"
                              "echo $$ > " +
                              pidFile + ".tmp && mv " + pidFile + ".tmp " + pidFile +
                              "\nexec sleep 60\n");
  ASSERT_EQ(::chmod(archiver.c_str(), 0755), 0);
  bundle_.Build({"--archiver", archiver});
  web_.ServeFile("/slow/blocks/big.7zip", 8 << 20);
  const std::string data = bundle_.AllUsersEngineCache() + bundle_.RevisionCode() + "/";

  struct Case {
    const char* what;
    std::string urlPath;
    std::function<bool()> underWay;
  };
  const std::vector<Case> cases = {
      {"download", "/slow/blocks/big.7zip",
       [&] { return fs::exists(data + "Part1.7zip") && fs::file_size(data + "Part1.7zip") > 0; }},
      {"extraction", "/blocks/Part1.7zip", [&] { return fs::exists(pidFile); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(bundle_.AllUsersEngineCache());
    WriteTextFile(data + "Part1/stale.txt", "from a run that ended early");
    auto runtime = bundle_.Launch(
        {"/s", "TARGET=" + Target(), "URL=" + web_.HttpUrl(c.urlPath), "OUT=" + out_});
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!c.underWay() && !runtime->Ended() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(c.underWay()) << "not under way; trace:\n"
                              << testing::PrintToString(bundle_.TraceLines());
    ASSERT_EQ(::kill(runtime->Pid(), SIGINT), 0);
    const auto status = runtime->Wait(30s);
    ASSERT_TRUE(status.has_value()) << "the run did not end on the signal";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 130) << *status;
    if (fs::exists(pidFile)) {
      EXPECT_FALSE(testing_support::ProcessRunning(std::stoi(ReadTextFile(pidFile))));
      fs::remove(pidFile);
    }
    EXPECT_FALSE(fs::exists(data + "Part1"));
    for (const auto& entry : fs::directory_iterator(bundle_.AllUsersEngineCache()))
      EXPECT_EQ(entry.path().string() + "/", data);  // no extraction folder beside the data
    EXPECT_FALSE(fs::exists(Target() + "/one.txt"));
  }
}

}  // namespace
