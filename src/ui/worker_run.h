#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "ui/event_loop.h"

// The pattern every long-running command follows: one run's state, shared by the main thread
// that starts and waits and the worker thread that does the work. Inputs are copied into the run
// before the thread starts; results reach the run through the done routine, which runs on the
// main thread, so the waiting main thread reads them without a lock once `finished` is set. No
// thread is ever killed: a cancel asks the worker to stop, and a run whose watchdog gave up on it
// is marked abandoned; its thread then finishes into its own run, which nobody reads any more.
namespace ui {

inline constexpr std::size_t kWorkerStackSize = 4 * 1024 * 1024;

class WorkerRun {
 public:
  virtual ~WorkerRun() = default;

  // Set on the main thread only: by the done routine or by an abandoning watchdog.
  std::atomic<bool> finished{false};
  std::atomic<bool> abandoned{false};
  // Counts the runs of the process; tells a late thread's run from the current one.
  std::uint64_t generation = 0;

  // Any thread: asks the worker to stop. Wakes a StopAwareSleep at once and runs the stop hook.
  void RequestStop();
  bool StopRequested() const { return stop_.load(); }

  // Worker thread: sleeps up to `duration`; answers false when a stop request ended it early.
  bool StopAwareSleep(Millis duration);

  // Worker thread: a call that RequestStop makes (from whichever thread asks), for work that
  // sleeps elsewhere, such as the wait for a child. Runs at once when a stop was already asked.
  // Cleared again with nullptr before the objects it touches go away.
  void SetStopHook(std::function<void()> hook);

  // Main thread: gives up on the run; the waiting loop ends as if it had finished.
  void Abandon();

 private:
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  std::mutex hookMutex_;
  std::function<void()> hook_;
};

// On a worker thread that StartWorker made: whether its run was given up (Abandon). False on
// every other thread. What such a thread still does must reach nothing that is read again.
bool CurrentWorkerAbandoned();

// How many threads that StartWorker made are still running (their bodies, done routines and
// clean-up included). A process that ends while one runs must not run static destructors.
int LiveWorkerThreads();

// Starts `body` on a new detached thread with a 4 MiB stack. After the body (an exception it
// raises is swallowed: a worker reports failures through its results), `done` runs on the main
// thread through a synchronised call and sets the run's finished flag there; then the main
// thread's event loop is woken, so a waiting loop sees the flag at once. Raises
// utils::RuntimeError when the thread cannot be created. Main thread only.
void StartWorker(std::shared_ptr<WorkerRun> run, std::function<void()> body,
                 std::function<void()> done = nullptr);

}  // namespace ui
