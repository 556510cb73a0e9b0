#pragma once

#include <chrono>
#include <optional>

#include "ui/worker_run.h"
#include "utils/child_handle.h"

namespace native {

// How long a child asked to stop gets after SIGTERM before SIGKILL; well inside the watchdog's
// five seconds, so the child is gone before the wait gives up on the worker.
inline constexpr std::chrono::milliseconds kStopGrace = utils::kChildStopGrace;

// Worker thread: while the child runs, a stop request of the run cancels the wait.
class StopCancelsWait {
 public:
  StopCancelsWait(ui::WorkerRun& run, utils::ChildHandle& child) : run_(run) {
    run_.SetStopHook([&child] { child.CancelWait(); });
  }
  ~StopCancelsWait() { run_.SetStopHook(nullptr); }
  StopCancelsWait(const StopCancelsWait&) = delete;
  StopCancelsWait& operator=(const StopCancelsWait&) = delete;

 private:
  ui::WorkerRun& run_;
};

// Waits for the child's end and answers its raw wait status; when the run is asked to stop
// first, ends the child's group (SIGTERM, then SIGKILL after the grace) and answers nothing.
std::optional<int> WaitUnlessStopped(ui::WorkerRun& run, utils::ChildHandle& child);

// The exit code of a raw wait status; 128 + n for a child ended by signal n.
int ExitCodeOf(int rawStatus);

}  // namespace native
