/*
 * Waits on a child process so that a stop request of the worker run interrupts the wait, then ends
 * the child.
 */
#include "native/workers/child_wait.h"

#include <sys/wait.h>

namespace native {

std::optional<int> WaitUnlessStopped(ui::WorkerRun& run, utils::ChildHandle& child) {
  std::optional<int> status;
  {
    StopCancelsWait cancels(run, child);
    status = child.Wait();
  }
  if (status) return status;
  child.Terminate(kStopGrace);
  return std::nullopt;
}

int ExitCodeOf(int rawStatus) {
  if (WIFEXITED(rawStatus)) return WEXITSTATUS(rawStatus);
  // A child ended by signal 9 gives 128 + 9 = 137.
  if (WIFSIGNALED(rawStatus)) return 128 + WTERMSIG(rawStatus);
  return rawStatus;
}

}  // namespace native
