/*
 * Downloads a media archive on a worker thread. A web session is made and freed on the main thread
 * around the work, and the URLs are tried in order, through a loaded plug-in or the engine, until
 * one succeeds. Progress from either path is shown under the run's caption, and a stop request
 * makes it answer stop. The result and last error go back to the run on the main thread.
 */
#include "native/media/grab_media.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "native/media/download_plugin.h"
#include "native/media/media_progress.h"
#include "ui/event_loop.h"

namespace native {

void TGrabMedia::Execute() {
  result_ = false;
  // With no target nothing is downloaded, no session is made and the result stays false.
  if (run_->GrabMediaTarget.empty()) return;
  std::error_code ignored;
  // A parent folder that cannot be made is not an error here; the download itself then fails.
  std::filesystem::create_directories(std::filesystem::path(run_->GrabMediaTarget).parent_path(),
                                      ignored);
  ui::MainLoop().RunSynchronized([this] { GrabMediaCreateForm(); });
  try {
    std::unique_ptr<DownloadPlugin> plugin;
    if (!run_->GrabMediaPlugin.empty())
      plugin = GetDownloadPluginLoader().Load(run_->GrabMediaPlugin);
    result_ = DownloadAll(plugin.get());
  } catch (const std::exception& error) {
    result_ = false;
    error_ = error.what();
  }
  ui::MainLoop().RunSynchronized([this] { GrabMediaFreeForm(); });
}

bool TGrabMedia::DownloadAll(DownloadPlugin* plugin) {
  const auto& urls = run_->GrabMediaUrls;
  bool pluginFailedLast = false;
  for (const auto& url : urls) {
    if (plugin == nullptr) {
      if (EngineDownload(url)) return true;
      continue;
    }
    PluginDownload call;
    call.windowHandle = run_->GrabMediaWindowHandle;
    call.url = url;
    call.target = run_->GrabMediaTarget;
    call.param1 = run_->GrabMediaParam1;
    call.param2 = run_->GrabMediaParam2;
    call.param3 = run_->GrabMediaParam3;
    call.param4 = run_->GrabMediaParam4;
    call.extra = run_->GrabMediaPluginExtra;
    call.resume = run_->GrabMediaResume;
    call.progress = [this](int percent, const std::string& text) {
      return GrabMediaPluginProgress(run_->GrabMediaCaption, percent, text) &&
             !run_->StopRequested();
    };
    if (plugin->Download(call)) return true;
    pluginFailedLast = true;
    error_ = "The download plug-in could not fetch " + url;
  }
  // Reaching this point with a plug-in means every URL failed through it; unless the list was
  // empty, each URL gets a second try through the engine.
  if (plugin == nullptr || !pluginFailedLast) return false;
  for (const auto& url : urls)
    if (EngineDownload(url)) return true;
  return false;
}

bool TGrabMedia::EngineDownload(const std::string& url) {
  if (run_->StopRequested()) return false;
  const bool ok = form_->WebDownload(url, run_->GrabMediaTarget, run_->GrabMediaParam1,
                                     run_->GrabMediaParam2, run_->GrabMediaParam3,
                                     run_->GrabMediaParam4, run_->GrabMediaResume, *this);
  // The engine's error replaces any earlier one, so the reported error belongs to the last URL
  // tried.
  error_ = form_->LastError();
  return ok;
}

void TGrabMedia::GrabMediaCreateForm() { form_ = CreateWebForm(); }

void TGrabMedia::GrabMediaFreeForm() {
  // Only the session this worker made is freed, not one that has replaced it.
  if (WebForm() == form_) FreeWebForm();
}

void TGrabMedia::GrabMediaDone() {
  run_->GrabMediaResult = result_;
  run_->GrabMediaError = error_;
}

void TGrabMedia::ItemStarted(const std::string& shownUrl) {
  GrabMediaProgress(run_->GrabMediaCaption, 0, shownUrl);
}

bool TGrabMedia::Progress(int percent, const std::string& text) {
  return GrabMediaProgress(run_->GrabMediaCaption, percent, text) && !run_->StopRequested();
}

bool TGrabMedia::StopRequested() { return run_->StopRequested(); }

void StartGrabMedia(std::shared_ptr<GrabMediaRun> run) {
  auto worker = std::make_shared<TGrabMedia>(run);
  ui::StartWorker(
      run, [worker] { worker->Execute(); }, [worker] { worker->GrabMediaDone(); });
}

}  // namespace native
