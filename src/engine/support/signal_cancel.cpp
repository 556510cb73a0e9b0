/*
 * Three atomics are shared between the signal thread and the main thread: whether the rollback
 * window is open, the first signal taken as the cancel, and a counter of cancel steps.
 * TakeSignalAsCancel records a signal once, sets the cancel variable, counts a step and wakes the
 * main loop.
 */
#include "engine/support/signal_cancel.h"

#include <atomic>

#include "engine/engine_globals.h"
#include "engine/variables/variable_store.h"
#include "ui/event_loop.h"

namespace engine {
namespace {

std::atomic<bool> windowOpen{false};
std::atomic<int> cancelSignal{0};
std::atomic<std::uint64_t> cancelProgress{0};

}  // namespace

void SetSignalRollbackWindow(bool open) { windowOpen.store(open); }

bool TakeSignalAsCancel(int signal) {
  if (!windowOpen.load()) return false;
  int none = 0;
  // The compare-exchange from 0 lets only the first signal through. A later signal, like any
  // signal while the window is closed, answers false.
  if (!cancelSignal.compare_exchange_strong(none, signal)) return false;
  SetVariable("PELK_IsCancelled", "TRUE", "Exit Signal");
  NoteCancelProgress();
  // The window opens on the main thread after its loop exists: waking it is safe here.
  ui::MainLoop().WakeUp();
  return true;
}

int CancelSignal() { return cancelSignal.load(std::memory_order_relaxed); }

bool CancelIsQuiet() { return Globals().silentMode || CancelSignal() != 0; }

void NoteCancelProgress() { cancelProgress.fetch_add(1, std::memory_order_relaxed); }

std::uint64_t CancelProgress() { return cancelProgress.load(std::memory_order_relaxed); }

}  // namespace engine
