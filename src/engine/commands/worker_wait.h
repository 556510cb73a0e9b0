#pragma once

#include <functional>
#include <string>

#include "ui/worker_run.h"

namespace engine {

class ScriptRun;

// How the watchdog of a cancelled wait decides to give up on its worker.
enum class WatchdogRule {
  kFirstTick,        // 5 seconds after the cancel
  kStalledProgress,  // at the first tick that finds no progress report since the last one
};

struct WorkerWaitKind {
  std::string timerName;  // "sTimer", "traTimer", ...
  std::string cancelTag;  // the source tag of ABORTEDONERROR after a cancel
  bool reportsProgress;   // passes PROGRESSTEXT and PROGRESS on to the display each pass
  WatchdogRule rule;
  std::function<void()> onCancelRequest;  // the command's cancel result (-314, false)
};

// The wait with its watchdog alone: starts the worker, waits in WaitForThread passes until its
// finished flag is set, and on the first cancel seen asks the worker to stop, presets the cancel
// result and arms the watchdog. Answers whether a cancel was seen (PELK_IsCancelled at the end).
bool WaitForWorkerRun(ui::WorkerRun& worker, const WorkerWaitKind& kind,
                      const std::function<void()>& start);

// The wait of every worker command: sets the worker-active flag, starts the worker, waits in
// WaitForThread passes until its finished flag is set, and reacts to a cancel: asks the worker
// to stop once, presets the cancel result, and arms a watchdog that abandons the run when the
// worker does not end in time. Then the cancel handling runs. The worker-active flag is clear
// again on every way out. Answers false when the cancel ended the script (no result is written
// then).
bool StartAndWaitForWorker(ScriptRun& run, ui::WorkerRun& worker, const WorkerWaitKind& kind,
                           const std::function<void()>& start);

// The reaction to a cancelled wait: the "Setup cancelled" box (unless silent or a step was
// already aborted), then either the rollback and the end of the script with kExitCancelledOrFailed
// unless the run has a code already (ABORTONERROR TRUE; answers false) or ABORTEDONERROR set to
// TRUE with the tag (answers true).
bool HandleCancel(ScriptRun& run, const std::string& cancelTag);

// HandleCancel without its box: the rollback and the end of the script (ABORTONERROR TRUE;
// answers false), else ABORTEDONERROR set to TRUE with the tag (answers true).
bool EndOrMarkAborted(ScriptRun& run, const std::string& abortTag);

bool CancelRequested();

}  // namespace engine
