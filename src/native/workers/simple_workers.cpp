/*
 * Starts the sleep and AppleScript workers: each Start function shares one worker between its
 * thread callback, Execute, and the main-thread callback that finishes it.
 */
#include "native/workers/simple_workers.h"

#include "platform/apple_script.h"

namespace native {

void TSleep::Execute() {
  // A negative duration is clamped to zero, so the sleep returns at once.
  run_->StopAwareSleep(std::chrono::milliseconds(std::max(0, run_->SleepMilliseconds)));
}

void StartSleep(std::shared_ptr<engine::SleepRun> run) {
  auto worker = std::make_shared<TSleep>(run);
  ui::StartWorker(
      run, [worker] { worker->Execute(); }, [worker] { worker->SleepDone(); });
}

void TRunScript::Execute() { status_ = platform::RunAppleScriptSource(run_->RunScriptSource); }

// status_ is written only by Execute, so this copy must come after it.
void TRunScript::RunScriptDone() { run_->RunScriptStatus = status_; }

void StartRunScript(std::shared_ptr<RunScriptRun> run) {
  auto worker = std::make_shared<TRunScript>(run);
  ui::StartWorker(
      run, [worker] { worker->Execute(); }, [worker] { worker->RunScriptDone(); });
}

}  // namespace native
