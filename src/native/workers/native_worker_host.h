#pragma once

#include "engine/hosts/worker_host.h"

namespace native {

// The engine's worker host on the native workers; the start-up installs it.
class NativeWorkerHost : public engine::WorkerHost {
 public:
  void StartRunApp(std::shared_ptr<engine::RunAppRun> run) override;
  void StartRunAs(std::shared_ptr<engine::RunAsRun> run) override;
  void StartSleep(std::shared_ptr<engine::SleepRun> run) override;
  void StartDownload(std::shared_ptr<engine::DownloadFileRun> run) override;
  void StartExtract(std::shared_ptr<engine::ExtractArchiveRun> run) override;
  void StartCompress(std::shared_ptr<engine::CompressArchiveRun> run) override;
};

}  // namespace native
