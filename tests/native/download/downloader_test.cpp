#include "native/download/downloader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "download_fixture.h"
#include "platform/fake_system_folders.h"
#include "ui/event_loop.h"

namespace download_test {
namespace {

using testing_support::ReadTextFile;

struct Report {
  std::string text;
  std::int64_t position, maximum, minimum;
};

class RecordingReporter : public native::WorkerReporter {
 public:
  void ReportThreadProgress(const std::string& text, std::int64_t position, std::int64_t maximum,
                            std::int64_t minimum) override {
    std::lock_guard lock(mutex_);
    reports_.push_back({text, position, maximum, minimum});
  }
  bool CancelRequested() override { return cancel; }
  std::vector<Report> Reports() {
    std::lock_guard lock(mutex_);
    return reports_;
  }
  std::atomic<bool> cancel{false};

 private:
  std::mutex mutex_;
  std::vector<Report> reports_;
};

class DownloaderTest : public DownloadTest {
 protected:
  // Runs the worker on a thread of its own while this (main) thread keeps its loop going.
  void RunWorker(const std::shared_ptr<native::DownloadRun>& run) {
    ui::MainLoop();  // belongs to this thread from here on
    native::TDownloader downloader(run, reporter_);
    std::thread worker([&downloader] { downloader.Execute(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!run->DownloadFinished && std::chrono::steady_clock::now() < deadline)
      ui::MainLoop().WaitForEvent(ui::Millis(100));
    worker.join();
  }

  std::shared_ptr<RecordingReporter> reporter_ = std::make_shared<RecordingReporter>();
};

TEST_F(DownloaderTest, DownloadsIntoTheHomeFolderAndReportsTheRun) {
  const std::string served = server_->ServeFile("/files/w.bin", 200000);
  auto folders = std::make_unique<platform::FakeSystemFolders>();
  folders->SetHomeFolder(dir_.Path());
  platform::ScopedSystemFolders home(std::move(folders));
  auto run = std::make_shared<native::DownloadRun>();
  run->DownloadUrl = server_->HttpUrl("/files/w.bin");
  run->DownloadTarget = "~/w.bin";

  RunWorker(run);

  EXPECT_TRUE(run->DownloadFinished);
  EXPECT_TRUE(run->DownloadResult);
  EXPECT_TRUE(ReadTextFile(dir_ / "w.bin") == served);
  EXPECT_EQ(native::WebForm(), nullptr);  // the session ended with the run
  const std::vector<Report> reports = reporter_->Reports();
  ASSERT_GE(reports.size(), 2u);
  EXPECT_EQ(reports.front().text, run->DownloadUrl);
  EXPECT_EQ(reports.front().position, 0);
  EXPECT_EQ(reports.back().text, "200,000 bytes received, 100% complete");
  EXPECT_EQ(reports.back().position, 100);
  EXPECT_EQ(reports.back().maximum, 100);
  EXPECT_EQ(reports.back().minimum, 0);
}

TEST_F(DownloaderTest, ACancelRequestEndsTheRunWithFalse) {
  server_->ServeFile("/slow/x.bin", 1048576);
  auto run = std::make_shared<native::DownloadRun>();
  run->DownloadUrl = server_->HttpUrl("/slow/x.bin");
  run->DownloadTarget = dir_ / "x.bin";
  std::thread canceller([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    reporter_->cancel = true;
  });
  RunWorker(run);
  canceller.join();
  EXPECT_TRUE(run->DownloadFinished);
  EXPECT_FALSE(run->DownloadResult);
}

TEST(DownloadTarget, ExpandsToAFullPath) {
  auto folders = std::make_unique<platform::FakeSystemFolders>();
  folders->SetHomeFolder("/home/someone");
  platform::ScopedSystemFolders home(std::move(folders));
  const std::string here = std::filesystem::current_path().string();
  EXPECT_EQ(native::ExpandDownloadTarget("~"), "/home/someone");
  EXPECT_EQ(native::ExpandDownloadTarget("~/a/../b.zip"), "/home/someone/b.zip");
  EXPECT_EQ(native::ExpandDownloadTarget("~x.zip"), here + "/~x.zip");
  EXPECT_EQ(native::ExpandDownloadTarget("sub/c.zip"), here + "/sub/c.zip");
  EXPECT_EQ(native::ExpandDownloadTarget("/tmp/d.zip"), "/tmp/d.zip");
}

}  // namespace
}  // namespace download_test
