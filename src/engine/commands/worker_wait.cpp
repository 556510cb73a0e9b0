/*
 * Runs a worker thread to its end while the script thread waits, and turns a cancel into the
 * script's cancel handling. StartAndWaitForWorker holds the worker-active scope around
 * WaitForWorkerRun, which starts the worker and arms a watchdog once a cancel is seen. The
 * watchdog compares the variables PELK_LastActiveTick and PELK_LastDelegateTick to decide when to
 * abandon the run.
 */
#include "engine/commands/worker_wait.h"

#include <optional>

#include "engine/engine_globals.h"
#include "engine/exit_codes.h"
#include "engine/hosts/native_rollback.h"
#include "engine/hosts/progress_display.h"
#include "engine/hosts/worker_active.h"
#include "engine/interpreter/script_run.h"
#include "engine/support/message_pump.h"
#include "engine/support/signal_cancel.h"
#include "engine/support/wizard_caption.h"
#include "engine/variables/variable_store.h"
#include "ui/message_box.h"
#include "ui/watchdog_timer.h"
#include "utils/runtime_messages.h"
#include "utils/truth_values.h"

namespace engine {
namespace {

bool VariableIsTrue(const char* name) { return utils::TextToBoolDefault(GetVariable(name), false); }

void CopyDelegateTick() {
  SetVariable("PELK_LastActiveTick", GetVariable("PELK_LastDelegateTick"), "");
}

// The watchdog's decision at a tick; it has disabled itself before.
void WatchdogTick(ui::WatchdogTimer& timer, ui::WorkerRun& worker, WatchdogRule rule) {
  // A worker that finished between the arm and this tick is left alone.
  if (worker.finished) return;
  // Under kStalledProgress, differing ticks mean a report came since the last look, so the newer
  // tick is copied and the timer re-armed. The run is abandoned only after a whole interval with
  // no report; kFirstTick abandons at once.
  if (rule == WatchdogRule::kStalledProgress &&
      GetVariable("PELK_LastActiveTick") != GetVariable("PELK_LastDelegateTick")) {
    CopyDelegateTick();
    timer.Arm();
    return;
  }
  AbandonWorkerRun(worker);
}

}  // namespace

bool CancelRequested() { return VariableIsTrue("PELK_IsCancelled"); }

bool HandleCancel(ScriptRun& run, const std::string& cancelTag) {
  if (!VariableIsTrue("ABORTEDONERROR") && !CancelIsQuiet())
    ui::ShowMessageBoxFor(0, utils::RuntimeMessage(utils::msgSetupCancelled), GetWizardCaption(),
                          16);
  return EndOrMarkAborted(run, cancelTag);
}

bool EndOrMarkAborted(ScriptRun& run, const std::string& abortTag) {
  // With ABORTONERROR TRUE, native changes are rolled back before the exit code is set and the
  // loop ends. False tells the caller to write no result.
  if (VariableIsTrue("ABORTONERROR")) {
    GetNativeRollback().RollbackNativeChanges();
    SetExitCodeUnlessSet(kExitCancelledOrFailed);
    run.EndLoop();
    return false;
  }
  SetVariable("ABORTEDONERROR", "TRUE", abortTag);
  return true;
}

bool WaitForWorkerRun(ui::WorkerRun& worker, const WorkerWaitKind& kind,
                      const std::function<void()>& start) {
  std::optional<ui::WatchdogTimer> watchdog;
  // The callback refers to the optional itself, so the timer is built in place before start runs
  // and lives until this function returns.
  watchdog.emplace(kind.timerName, [&] { WatchdogTick(*watchdog, worker, kind.rule); });
  start();
  bool cancelAsked = false;
  while (!worker.finished) {
    if (kind.reportsProgress)
      ReportThreadProgress(GetVariable("PROGRESSTEXT"),
                           ProgressInteger(GetVariable("PROGRESS")).value_or(0), 100, 0);
    WaitForThread(&worker.finished);
    // Asked once: the tick copied here is the one the watchdog compares at its first tick, so
    // a worker that keeps reporting is never given up.
    if (!cancelAsked && CancelRequested()) {
      cancelAsked = true;
      if (kind.rule == WatchdogRule::kStalledProgress) CopyDelegateTick();
      worker.RequestStop();
      if (kind.onCancelRequest) kind.onCancelRequest();
      watchdog->Arm();
    }
  }
  // Disarming stops a late tick from abandoning a finished run. The answer reads the cancel flag
  // again, so a cancel raised during the last pass also counts.
  watchdog->Disarm();
  return CancelRequested();
}

bool StartAndWaitForWorker(ScriptRun& run, ui::WorkerRun& worker, const WorkerWaitKind& kind,
                           const std::function<void()>& start) {
  WorkerActiveScope active;
  // Only a cancelled wait reaches HandleCancel; otherwise the command goes on to write its result.
  if (WaitForWorkerRun(worker, kind, start)) return HandleCancel(run, kind.cancelTag);
  return true;
}

}  // namespace engine
