#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "utils/errors.h"

// The download engine: HTTP and HTTPS downloads into local files with a size probe, resumption
// of a broken download, one fresh retry and a fallback to the platform's own URL loading.
// Everything here runs on the worker thread that downloads; nothing touches the user interface.
namespace native {

// The text of the stop raised when the caller asks a download to end.
inline constexpr const char* kAbortedByUser = "Aborted by user";

// A request that cannot connect, or after sending gets no data, for this long fails.
inline constexpr std::chrono::seconds kDownloadStallTimeout{30};

class DownloadAborted : public utils::RuntimeError {
 public:
  DownloadAborted() : utils::RuntimeError(kAbortedByUser) {}
};

// How a download talks to whoever waits for it. Called on the downloading thread.
class DownloadCallback {
 public:
  virtual ~DownloadCallback() = default;
  // An item starts; the address carries no user name, password or query.
  virtual void ItemStarted(const std::string& shownUrl) = 0;
  // Data arrived: percent (0 to 100) and a text such as "1,234 bytes received, 5% complete".
  // False ends the download.
  virtual bool Progress(int percent, const std::string& text) = 0;
  // Asked while a request runs, also while no data arrives; true ends the download.
  virtual bool StopRequested() = 0;
};

// One download session: the queue, the announced size and the progress of the running item.
// Created and freed on the main thread, used by one worker thread in between.
class TqonWebForm {
 public:
  enum class CloseAction { kNone, kHide, kFree };

  TqonWebForm() { FormCreate(); }

  // Downloads url (blanks written as "%20") into target and answers whether it arrived whole.
  // The four texts are accepted and have no effect. Only this newest item is fetched; earlier
  // items of the queue are not downloaded again.
  bool WebDownload(const std::string& url, const std::string& target, const std::string& p1,
                   const std::string& p2, const std::string& p3, const std::string& p4, bool resume,
                   DownloadCallback& callback);

  // Downloads queue item index: size probe, resumption of a partial target when resume is set
  // (with one fresh retry when that fails), or the platform's URL loading when the probe fails.
  bool DownloadItem(std::size_t index, bool resume, const std::string& p1, const std::string& p2,
                    const std::string& p3, const std::string& p4);

  void AddDownloadItem(const std::string& url, const std::string& target);

  // The data-received event of a transfer: reports percent and text to the callback and raises
  // DownloadAborted when it answers false.
  void OnDownloadProgress(std::int64_t contentLength, std::int64_t currentPosition);

  // Why the last item failed ("The server sent no data for 30 seconds"); empty after a success.
  const std::string& LastError() const { return lastError_; }

  // The stall time-out of every request, the platform loading's included (tests shorten it).
  void SetStallTimeout(std::chrono::seconds timeout) { stallTimeout_ = timeout; }

  void FormCreate();
  bool FormCloseQuery() const { return FDone.load(); }
  void FormClose(CloseAction& action) const { action = CloseAction::kFree; }
  void FormActivate() { FDone = true; }

  // Announced size of the running item (0: unknown), queue, finished flag, first byte asked
  // for by a resumed request.
  std::int64_t FTotalSize = 0;
  std::vector<std::pair<std::string, std::string>> FItems;  // (URL, target file)
  std::atomic<bool> FDone{false};
  std::int64_t FResumeFrom = 0;

  // The last progress event's counts and percent.
  std::int64_t BytesReceived = 0;
  std::int64_t BytesTotal = 0;
  int LastPercent = 0;

 private:
  bool DownloadWithPlatformLoader(const std::string& url, const std::string& target);
  void CheckStop();
  // Inside a handler: records the exception being handled as the reason and answers false.
  bool Failed();

  DownloadCallback* progressCallback_ = nullptr;  // set for the duration of WebDownload
  std::chrono::seconds stallTimeout_ = kDownloadStallTimeout;
  std::string lastError_;
};

// The session of the running download, if any.
std::shared_ptr<TqonWebForm> WebForm();
// Creates a new session and makes it the running one; answers it.
std::shared_ptr<TqonWebForm> CreateWebForm();
// Drops the running session (a thread that still holds it keeps its own).
void FreeWebForm();

// WebDownload on the running session; raises utils::RuntimeError when there is none.
bool WebDownload(const std::string& url, const std::string& target, const std::string& p1,
                 const std::string& p2, const std::string& p3, const std::string& p4, bool resume,
                 DownloadCallback& callback);

}  // namespace native
