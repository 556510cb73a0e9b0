#pragma once

#include <memory>
#include <optional>

#include "engine/hosts/worker_host.h"
#include "utils/child_handle.h"

namespace native {

// The worker of "Run Program As": runs the program with administrator rights (through the
// platform's elevation) or as an ordinary child whose output can feed PROGRESSTEXT, PROGRESS
// and a log file. The working folder is given to the child, never entered by the runtime. A stop
// request ends the child (SIGTERM to its group, then SIGKILL) and leaves the preset result.
class TRunAs {
 public:
  explicit TRunAs(std::shared_ptr<engine::RunAsRun> run) : run_(std::move(run)) {}
  void Execute();
  void RunAsDone();  // main thread

 private:
  std::optional<int> RunElevated();
  std::optional<int> RunOrdinary();
  std::optional<int> CaptureLoop(utils::ChildHandle& child);

  std::shared_ptr<engine::RunAsRun> run_;
  std::string path_, workingDir_, logFile_;
  std::optional<int> result_;  // exit code; nothing: not waited for, or stopped
};

void StartRunAs(std::shared_ptr<engine::RunAsRun> run);

// "~" at the start of a path stands for the home folder.
std::string ExpandHome(const std::string& path);

// The child's environment: the extra "NAME=value" entries first, then the runtime's own.
std::vector<std::string> ChildEnvironment(const std::string& extraEntries);

}  // namespace native
