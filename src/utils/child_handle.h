#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

#include "utils/child_launch.h"
#include "utils/process_runner.h"
#include "utils/unique_fd.h"

namespace utils {

// A running child that the workers can control: it leads a process group of its own, is watched
// through a pidfd (so no signal ever reaches a process that reused its id), its wait can be
// cancelled from another thread, and it can be ended with everything it started. Its output is
// drained and its input fed while a Wait runs.
class ChildHandle {
 public:
  using Millis = std::chrono::milliseconds;
  static constexpr Millis kDefaultGrace{5000};

  enum class Group {
    kOwn,       // the child leads a group of its own; Terminate reaches all it started
    kRuntimes,  // the child stays in the runtime's group, so a Ctrl-C at the terminal reaches
                // it too; Terminate reaches the child alone
  };

  // Starts the child; raises ProcessStartError when it cannot be started.
  explicit ChildHandle(const ChildCommand& child, Group group = Group::kOwn);
  // A child still running is ended as by Terminate with a short grace.
  ~ChildHandle();
  ChildHandle(const ChildHandle&) = delete;
  ChildHandle& operator=(const ChildHandle&) = delete;

  pid_t Pid() const { return pid_; }
  bool Ended() const { return status_.has_value(); }

  // Waits until the child has ended and answers its raw wait status; nothing when the timeout
  // passed or CancelWait was called first. A grandchild that keeps the streams open does not
  // hold the wait once the child itself has ended.
  std::optional<int> Wait(std::optional<Millis> timeout = std::nullopt);

  // From any thread: the running Wait, or the next one, returns nothing at once.
  void CancelWait();

  // Sends SIGTERM to the child's whole group (Group::kOwn) and, when the child has not ended
  // after grace, SIGKILL; answers its raw wait status.
  int Terminate(Millis grace = kDefaultGrace);

  // The output captured so far (ChildOutput::Capture), handed over and cleared.
  std::string TakeOutput();

 private:
  enum class Interrupt { kByCancel, kNever };
  std::optional<int> WaitUntil(std::optional<std::chrono::steady_clock::time_point> deadline,
                               Interrupt interrupt);
  void SignalGroup(int signal);
  bool Reap(bool block);

  pid_t pid_ = -1;
  UniqueFd pidFd_;     // invalid on a kernel without pidfds: the wait then polls
  UniqueFd cancelFd_;  // an eventfd that CancelWait makes readable
  child_launch::Streams streams_;
  std::string captured_;
  std::optional<int> status_;
  bool ownGroup_ = true;
};

// How long a child asked to end gets after SIGTERM before SIGKILL, wherever the runtime ends
// one: a worker's stop, and the end of a run on a signal.
inline constexpr ChildHandle::Millis kChildStopGrace{2000};

// Sends signal to every child that a ChildHandle (RunChild included) runs right now, and to its
// group when it leads one. Safe from any thread.
void SignalRunningChildren(int signal);

// For the end of a run on a signal: SIGTERM to every child that a ChildHandle runs (and to its
// group when it leads one); once they have all ended or the grace has passed, SIGKILL to those
// still running and to the groups they lead, so nothing that ignores SIGTERM outlives the run.
// Returns within about the grace and half a second; reaps nothing. Safe from any thread; handles
// made or ended meanwhile wait until it returns.
void EndRunningChildren(ChildHandle::Millis grace = kChildStopGrace);

}  // namespace utils
