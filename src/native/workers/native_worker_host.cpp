/*
 * Serves the engine's worker host. Most start calls forward to the native starters of the same
 * names. A download copies its inputs into the downloader's own run, runs the download engine on a
 * worker, and copies the result and error back on the main thread. RunReporter links the engine to
 * the thread progress display and to the cancel checks.
 */
#include "native/workers/native_worker_host.h"

#include "engine/hosts/progress_display.h"
#include "engine/variables/variable_store.h"
#include "native/download/downloader.h"
#include "native/workers/archive_workers.h"
#include "native/workers/run_app.h"
#include "native/workers/run_as.h"
#include "native/workers/simple_workers.h"
#include "utils/truth_values.h"

namespace native {
namespace {

// The download engine's progress and cancel, on the thread progress report and on the run's
// stop request or the script's cancel flag.
class RunReporter : public WorkerReporter {
 public:
  explicit RunReporter(std::shared_ptr<engine::DownloadFileRun> run) : run_(std::move(run)) {}
  void ReportThreadProgress(const std::string& text, std::int64_t position, std::int64_t maximum,
                            std::int64_t minimum) override {
    engine::ReportThreadProgress(text, position, maximum, minimum);
  }
  bool CancelRequested() override {
    // Either the run's stop request or the script's PELK_IsCancelled flag cancels; a flag that
    // reads as no truth value counts as false.
    return run_->StopRequested() ||
           utils::TextToBoolDefault(engine::GetVariable("PELK_IsCancelled"), false);
  }

 private:
  std::shared_ptr<engine::DownloadFileRun> run_;
};

}  // namespace

void NativeWorkerHost::StartRunApp(std::shared_ptr<engine::RunAppRun> run) {
  native::StartRunApp(std::move(run));
}
void NativeWorkerHost::StartRunAs(std::shared_ptr<engine::RunAsRun> run) {
  native::StartRunAs(std::move(run));
}
void NativeWorkerHost::StartSleep(std::shared_ptr<engine::SleepRun> run) {
  native::StartSleep(std::move(run));
}
void NativeWorkerHost::StartExtract(std::shared_ptr<engine::ExtractArchiveRun> run) {
  native::StartExtract(std::move(run));
}
void NativeWorkerHost::StartCompress(std::shared_ptr<engine::CompressArchiveRun> run) {
  native::StartCompress(std::move(run));
}

void NativeWorkerHost::StartDownload(std::shared_ptr<engine::DownloadFileRun> run) {
  // The downloader works on its own run, so the worker thread writes none of the engine run's
  // fields; only the done routine copies the results back.
  auto download = std::make_shared<DownloadRun>();
  download->DownloadUrl = run->DownloadUrl;
  download->DownloadTarget = run->DownloadTarget;
  download->DownloadParam1 = run->DownloadParam1;
  download->DownloadParam2 = run->DownloadParam2;
  download->DownloadResume = run->DownloadResume;
  auto downloader = std::make_shared<TDownloader>(download, std::make_shared<RunReporter>(run));
  // The done routine captures run and download, so both stay alive until the result has been
  // copied.
  ui::StartWorker(
      run, [downloader] { downloader->Execute(); },
      [run, download] {
        run->DownloadResult = download->DownloadResult;
        run->DownloadError = download->DownloadError;
      });
}

}  // namespace native
