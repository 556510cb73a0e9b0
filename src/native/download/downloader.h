#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "native/download/web_form.h"

// The worker behind the script command "Download File".
namespace native {

// One run of the command: inputs by value, results for the waiting main thread. Shared by the
// starter and the thread, so an abandoned thread only ever writes its own run.
struct DownloadRun {
  std::string DownloadUrl;
  std::string DownloadTarget;  // "~" at its start stands for the home folder
  std::string DownloadParam1;  // passed along, no effect
  std::string DownloadParam2;  // passed along, no effect
  bool DownloadResume = false;
  std::atomic<bool> DownloadFinished{false};
  std::atomic<bool> DownloadResult{false};
  // Why the download failed; written by the thread before it reports the end.
  std::string DownloadError;
};

// Where a worker's progress goes and where it learns of a cancel; the worker wiring connects
// these to the thread progress report and the script's cancel flag.
class WorkerReporter {
 public:
  virtual ~WorkerReporter() = default;
  virtual void ReportThreadProgress(const std::string& text, std::int64_t position,
                                    std::int64_t maximum, std::int64_t minimum) = 0;
  virtual bool CancelRequested() = 0;
};

class TDownloader : public DownloadCallback {
 public:
  TDownloader(std::shared_ptr<DownloadRun> run, std::shared_ptr<WorkerReporter> reporter)
      : run_(std::move(run)), reporter_(std::move(reporter)) {}

  // The thread's body: creates the download session on the main thread, downloads, frees the
  // session and sets the finished flag (both on the main thread), then wakes the main thread.
  // The main thread must keep processing its event loop meanwhile.
  void Execute();

  // Main thread.
  void DownloaderCreateForm();
  void DownloaderFreeForm();
  void DownloaderDone();

  // Reports the progress; false once a cancel was requested.
  bool DownloadProgress(int percent, const std::string& text);

  void ItemStarted(const std::string& shownUrl) override;
  bool Progress(int percent, const std::string& text) override;
  bool StopRequested() override;

 private:
  std::shared_ptr<DownloadRun> run_;
  std::shared_ptr<WorkerReporter> reporter_;
  std::shared_ptr<TqonWebForm> form_;
};

// The target as a full path: "~" alone or before "/" becomes the home folder, a relative path
// counts from the current folder.
std::string ExpandDownloadTarget(const std::string& target);

}  // namespace native
