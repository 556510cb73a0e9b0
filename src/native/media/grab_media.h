#pragma once

#include <memory>

#include "native/download/web_form.h"
#include "native/media/download_plugin.h"
#include "native/media/media_runs.h"

// The worker that downloads a media block's archive from the first of its URLs that works.
namespace native {

class TGrabMedia : public DownloadCallback {
 public:
  explicit TGrabMedia(std::shared_ptr<GrabMediaRun> run) : run_(std::move(run)) {}

  // Opens a download session (on the main thread), tries the URLs in order, through the
  // download plug-in when one is named and loads, else (and for a second pass when the plug-in
  // failed on the last URL) through the download engine; frees the session (main thread).
  void Execute();
  void GrabMediaCreateForm();  // main thread
  void GrabMediaFreeForm();    // main thread
  void GrabMediaDone();        // main thread

  void ItemStarted(const std::string& shownUrl) override;
  bool Progress(int percent, const std::string& text) override;
  bool StopRequested() override;

 private:
  bool DownloadAll(DownloadPlugin* plugin);
  bool EngineDownload(const std::string& url);

  std::shared_ptr<GrabMediaRun> run_;
  std::shared_ptr<TqonWebForm> form_;
  bool result_ = false;
  std::string error_;
};

void StartGrabMedia(std::shared_ptr<GrabMediaRun> run);

}  // namespace native
