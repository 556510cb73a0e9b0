/*
 * Worker host for runs without a native layer: each start hands the run to ui::StartWorker with an
 * empty body. Most starts also pass a second callable that writes the run's failure value: -1 for
 * RunApp, false for a download, an extract or a compress.
 */
#include "engine/hosts/worker_host.h"

namespace engine {
namespace {

class NoWorkers : public WorkerHost {
 public:
  void StartRunApp(std::shared_ptr<RunAppRun> run) override {
    ui::StartWorker(
        run, [] {}, [run] { run->RunAppResult = -1; });
  }
  void StartRunAs(std::shared_ptr<RunAsRun> run) override {
    ui::StartWorker(
        run, [] {},
        [run] {
          // Only a waited RunAs is given kRunAsNotStarted; an unwaited one keeps its result.
          if (run->RunAsWait) run->RunAsResult = kRunAsNotStarted;
        });
  }
  void StartSleep(std::shared_ptr<SleepRun> run) override {
    // A sleep has no result to set, so it gets only the empty body.
    ui::StartWorker(run, [] {});
  }
  void StartDownload(std::shared_ptr<DownloadFileRun> run) override {
    ui::StartWorker(
        run, [] {}, [run] { run->DownloadResult = false; });
  }
  void StartExtract(std::shared_ptr<ExtractArchiveRun> run) override {
    ui::StartWorker(
        run, [] {}, [run] { run->DirectExtractResult = false; });
  }
  void StartCompress(std::shared_ptr<CompressArchiveRun> run) override {
    ui::StartWorker(
        run, [] {}, [run] { run->DirectCompressResult = false; });
  }
};

}  // namespace

WorkerHost& GetWorkerHost() { return platform::ServiceSlot<WorkerHost>::Get<NoWorkers>(); }

}  // namespace engine
