#include "stub/exit_signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "engine/interpreter/instance_lock.h"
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

}  // namespace

void EndRunOnExitSignals() {
  const sigset_t set = ExitSignals();
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread([set] {
    int signal = 0;
    while (::sigwait(&set, &signal) != 0) {
    }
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
