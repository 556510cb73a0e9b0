/*
 * Binds the media workers to the engine's generic worker wait, fixing the watchdog rule to stalled
 * progress under the caller's timer name.
 */
#include "native/media/media_worker_wait.h"

#include "engine/commands/worker_wait.h"

namespace native {

bool WaitForMediaWorker(ui::WorkerRun& worker, const char* timerName,
                        const std::function<void()>& start) {
  const engine::WorkerWaitKind kind{timerName, "", false, engine::WatchdogRule::kStalledProgress,
                                    nullptr};
  return engine::WaitForWorkerRun(worker, kind, start);
}

}  // namespace native
