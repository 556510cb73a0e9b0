/*
 * Runs one download on a worker thread, with the web session created and freed, and the finished
 * flag set, through synchronized calls on the main loop. The transfer itself runs on the worker.
 * Its result and error text land in the shared DownloadRun, which the main thread reads once
 * DownloadFinished is true. The session's progress and cancel questions are passed on to the
 * WorkerReporter.
 */
#include "native/download/downloader.h"

#include "platform/system_folders.h"
#include "ui/event_loop.h"
#include "utils/absolute_paths.h"

namespace native {

std::string ExpandDownloadTarget(const std::string& target) {
  std::string path = target;
  // "~" alone gives the home folder, and "~/x" gives the home folder plus "/x"; "~name" is left as
  // it is.
  if (path == "~" || path.rfind("~/", 0) == 0)
    path = platform::CurrentSystemFolders().HomeFolder() + path.substr(1);
  return utils::ExpandFileNameIn(path, ".");
}

void TDownloader::Execute() {
  ui::MainLoop().RunSynchronized([this] { DownloaderCreateForm(); });
  try {
    run_->DownloadResult = false;
    run_->DownloadResult = form_->WebDownload(
        run_->DownloadUrl, ExpandDownloadTarget(run_->DownloadTarget), run_->DownloadParam1,
        run_->DownloadParam2, "", "", run_->DownloadResume, *this);
    // Read right after the call, so it is empty after a success.
    run_->DownloadError = form_->LastError();
  } catch (const std::exception& error) {
    run_->DownloadResult = false;
    run_->DownloadError = error.what();
  } catch (...) {
    // A non-standard exception leaves DownloadError unchanged.
    run_->DownloadResult = false;
  }
  // The session is freed before the finished flag is set, so a main thread that sees the flag
  // finds no running session of this run.
  ui::MainLoop().RunSynchronized([this] { DownloaderFreeForm(); });
  ui::MainLoop().RunSynchronized([this] { DownloaderDone(); });
  ui::MainLoop().WakeUp();
}

void TDownloader::DownloaderCreateForm() { form_ = CreateWebForm(); }

void TDownloader::DownloaderFreeForm() {
  // Frees only while the running session is still this thread's own; a newer run's session is left
  // alone.
  if (WebForm() == form_) FreeWebForm();
}

void TDownloader::DownloaderDone() { run_->DownloadFinished = true; }

bool TDownloader::DownloadProgress(int percent, const std::string& text) {
  reporter_->ReportThreadProgress(text, percent, 100, 0);
  // True while no cancel is asked; the session treats false as a stop.
  return !reporter_->CancelRequested();
}

void TDownloader::ItemStarted(const std::string& shownUrl) {
  reporter_->ReportThreadProgress(shownUrl, 0, 100, 0);
}

bool TDownloader::Progress(int percent, const std::string& text) {
  return DownloadProgress(percent, text);
}

bool TDownloader::StopRequested() { return reporter_->CancelRequested(); }

}  // namespace native
