#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "native/download/web_form.h"
#include "support/local_web_server.h"
#include "support/temp_dir.h"

namespace download_test {

// Records what a download reports and stops it when told to.
class RecordingCallback : public native::DownloadCallback {
 public:
  void ItemStarted(const std::string& shownUrl) override {
    std::lock_guard lock(mutex_);
    started.push_back(shownUrl);
  }
  bool Progress(int percent, const std::string& text) override {
    std::lock_guard lock(mutex_);
    reports.emplace_back(percent, text);
    return refuseFromReport < 0 || static_cast<int>(reports.size()) < refuseFromReport;
  }
  bool StopRequested() override { return stop; }

  std::vector<std::string> started;
  std::vector<std::pair<int, std::string>> reports;
  int refuseFromReport = -1;  // Progress answers false from this report on (1-based)
  std::atomic<bool> stop{false};

 private:
  std::mutex mutex_;
};

// One nginx for all tests of a suite; each test gets its own folder for targets.
class DownloadTest : public testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;

  // WebDownload on a new session.
  bool Download(const std::string& url, const std::string& target, bool resume = false);

  // The access-log lines added since mark, once at least count of them are there (nginx writes
  // a line when it has finished the request, which may be just after the client has).
  std::vector<std::string> RequestsSince(std::size_t mark, std::size_t count) const;

  static testing_support::LocalWebServer* server_;
  testing_support::TempDir dir_;
  RecordingCallback callback_;
};

}  // namespace download_test
