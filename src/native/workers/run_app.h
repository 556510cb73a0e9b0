#pragma once

#include <memory>
#include <optional>

#include "engine/hosts/worker_host.h"

namespace native {

// The worker of "Run Program": opens a URL or a document, or runs a program or an application
// bundle, waiting for it when asked. A stop request ends a waited-for program (SIGTERM to its
// group, then SIGKILL) and leaves the result the starter preset.
class TRunApp {
 public:
  explicit TRunApp(std::shared_ptr<engine::RunAppRun> run) : run_(std::move(run)) {}
  void Execute();
  void RunAppDone();  // main thread

 private:
  std::optional<int> Run();
  std::shared_ptr<engine::RunAppRun> run_;
  std::optional<int> result_;  // nothing: stopped, the preset result stays
};

void StartRunApp(std::shared_ptr<engine::RunAppRun> run);

}  // namespace native
