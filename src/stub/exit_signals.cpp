#include "stub/exit_signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/interpreter/instance_lock.h"
#include "engine/support/signal_cancel.h"
#include "stub/support_folder.h"
#include "utils/child_handle.h"
#include "utils/exit_clean_up.h"

namespace stub {
namespace {

struct CleanUpState {
  std::atomic<bool> ending{false};
  std::mutex lock;
  std::string supportFolder;
  std::string file;
};

CleanUpState& State() {
  static auto* state = new CleanUpState;  // never destroyed: the signal thread outlives main
  return *state;
}

sigset_t ExitSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

[[noreturn]] void CleanUpAndExit(int signal) {
  State().ending.store(true);
  // The grace of a worker's stop, then SIGKILL: a child that ignores SIGTERM must not run on
  // after the run, in a group of its own where no terminal signal reaches it.
  utils::EndRunningChildren();
  utils::RemoveExitCleanUpFolders();
  {
    std::lock_guard<std::mutex> hold(State().lock);
    if (!State().supportFolder.empty()) RemoveSupportFolder(State().supportFolder);
    if (!State().file.empty()) ::unlink(State().file.c_str());
  }
  engine::InstanceLock::ReleaseForExit();
  ::_exit(128 + signal);
}

// How long a signal's cancel may stand still (no stop, no step of its rollback) before the run is
// ended at once: the watchdog's 5 s of a cancelled worker, which the stop may have to wait for.
constexpr std::chrono::seconds kCancelGrace{5};

// The run rolls back and ends by itself with the signal's code; this thread only watches. A
// second signal, or a cancel that stands still for the grace, ends the run at once (an
// interrupted rollback is finished by the next run or uninstall from the records left).
void WatchCancelledRun(const sigset_t& set) {
  std::uint64_t seen = engine::CancelProgress();
  for (;;) {
    timespec grace{static_cast<time_t>(kCancelGrace.count()), 0};
    const int second = ::sigtimedwait(&set, nullptr, &grace);
    if (second > 0) return;
    if (errno == EINTR) continue;
    const std::uint64_t now = engine::CancelProgress();
    if (now == seen) return;
    seen = now;
  }
}

}  // namespace

void EndRunOnExitSignals() {
  const sigset_t set = ExitSignals();
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread([set] {
    int signal = 0;
    while (::sigwait(&set, &signal) != 0) {
    }
    if (engine::TakeSignalAsCancel(signal)) WatchCancelledRun(set);
    CleanUpAndExit(signal);
  }).detach();
}

void WaitIfEndingOnSignal() {
  if (!State().ending.load()) return;
  // The signal thread ends the process once its clean-up is done (its waits are bounded); the
  // run's own end must not win the race with an exit code of its own.
  for (;;) ::pause();
}

void SetSupportFolderForCleanUp(const std::string& folder) {
  std::lock_guard<std::mutex> hold(State().lock);
  State().supportFolder = folder;
}

void SetFileForCleanUp(const std::string& file) {
  std::lock_guard<std::mutex> hold(State().lock);
  State().file = file;
}

}  // namespace stub
