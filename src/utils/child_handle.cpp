#include "utils/child_handle.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

#include "utils/errors.h"
#include "utils/file_change_count.h"

namespace utils {
namespace {

using Clock = std::chrono::steady_clock;

// Without a pidfd the end of the child is looked for this often.
constexpr int kPollSliceMs = 100;
// What the destructor grants a child that is still running.
constexpr ChildHandle::Millis kDestructorGrace{1000};

int OpenPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

int MillisUntil(std::optional<Clock::time_point> deadline) {
  if (!deadline) return -1;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(std::min<std::int64_t>(left.count(), INT32_MAX));
}

// The children that handles run now, for SignalRunningChildren.
struct RunningChild {
  pid_t pid;
  int pidFd;
  bool ownGroup;
};

struct Registry {
  std::mutex lock;
  std::map<const ChildHandle*, RunningChild> children;
};

Registry& Running() {
  static auto* registry = new Registry;  // never destroyed: a signal may come during exit
  return *registry;
}

void Send(const RunningChild& child, int signal) {
#ifdef SYS_pidfd_send_signal
  if (child.pidFd >= 0) ::syscall(SYS_pidfd_send_signal, child.pidFd, signal, nullptr, 0);
#endif
  if (child.ownGroup) {
    ::kill(-child.pid, signal);
  } else if (child.pidFd < 0) {
    ::kill(child.pid, signal);
  }
}

// Whether the child has ended (reaped or not); without a pidfd it is asked without reaping it.
bool HasEnded(const RunningChild& child) {
  if (child.pidFd >= 0) {
    pollfd fd{child.pidFd, POLLIN, 0};
    return ::poll(&fd, 1, 0) > 0;
  }
  siginfo_t info{};
  if (::waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
    return errno == ECHILD;  // reaped already
  return info.si_pid == child.pid;
}

// Waits until every child has ended or the deadline has passed; answers whether all ended.
bool AllEndBy(const std::map<const ChildHandle*, RunningChild>& children,
              Clock::time_point deadline) {
  constexpr auto kSlice = std::chrono::milliseconds(20);
  for (;;) {
    const bool all = std::all_of(children.begin(), children.end(),
                                 [](const auto& entry) { return HasEnded(entry.second); });
    if (all || Clock::now() >= deadline) return all;
    std::this_thread::sleep_for(kSlice);
  }
}

}  // namespace

void SignalRunningChildren(int signal) {
  Registry& registry = Running();
  std::lock_guard<std::mutex> hold(registry.lock);
  for (const auto& [handle, child] : registry.children) Send(child, signal);
}

void EndRunningChildren(ChildHandle::Millis grace) {
  constexpr ChildHandle::Millis kAfterKill{500};
  Registry& registry = Running();
  // Held throughout: a handle's destructor needs it before its pidfd is closed.
  std::lock_guard<std::mutex> hold(registry.lock);
  for (const auto& [handle, child] : registry.children) Send(child, SIGTERM);
  const bool allEnded = AllEndBy(registry.children, Clock::now() + grace);
  for (const auto& [handle, child] : registry.children) {
    if (!HasEnded(child)) {
      Send(child, SIGKILL);
    } else if (child.ownGroup) {
      ::kill(-child.pid, SIGKILL);  // what an ended leader started may still run in its group
    }
  }
  if (!allEnded) AllEndBy(registry.children, Clock::now() + kAfterKill);
}

ChildHandle::ChildHandle(const ChildCommand& child, Group group) : ownGroup_(group == Group::kOwn) {
  child_launch::Started started = child_launch::Spawn(
      child, ownGroup_ ? child_launch::Mode::kOwnGroup : child_launch::Mode::kAttached);
  pid_ = started.pid;
  streams_ = std::move(started.streams);
  if (child.output == ChildOutput::Capture) streams_.sink = &captured_;
  pidFd_.Reset(OpenPidFd(pid_));
  cancelFd_.Reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  Registry& registry = Running();
  std::lock_guard<std::mutex> hold(registry.lock);
  registry.children[this] = RunningChild{pid_, pidFd_.get(), ownGroup_};
}

ChildHandle::~ChildHandle() {
  if (!Ended()) Terminate(kDestructorGrace);
  Registry& registry = Running();
  std::lock_guard<std::mutex> hold(registry.lock);
  registry.children.erase(this);
}

std::optional<int> ChildHandle::Wait(std::optional<Millis> timeout) {
  std::optional<Clock::time_point> deadline;
  if (timeout) deadline = Clock::now() + *timeout;
  return WaitUntil(deadline, Interrupt::kByCancel);
}

void ChildHandle::CancelWait() {
  const std::uint64_t one = 1;
  if (cancelFd_.valid()) {
    ssize_t ignored = ::write(cancelFd_.get(), &one, sizeof one);
    (void)ignored;
  }
}

int ChildHandle::Terminate(Millis grace) {
  if (Ended()) return *status_;
  SignalGroup(SIGTERM);
  if (auto status = WaitUntil(Clock::now() + grace, Interrupt::kNever)) return *status;
  SignalGroup(SIGKILL);
  return *WaitUntil(std::nullopt, Interrupt::kNever);
}

std::string ChildHandle::TakeOutput() {
  std::string text = std::move(captured_);
  captured_.clear();
  return text;
}

// The group is signalled only while the child is not reaped: until then its id, and with it
// the group's id, cannot belong to anyone else.
void ChildHandle::SignalGroup(int signal) {
  if (!Ended()) Send(RunningChild{pid_, pidFd_.get(), ownGroup_}, signal);
}

bool ChildHandle::Reap(bool block) {
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
    if (done == pid_) break;
    if (done == 0) return false;
    if (errno == EINTR) continue;
    status = -2;  // someone else reaped it: never a status that reads as success
    break;
  }
  status_ = status;
  NoteFileChange();  // whatever the child did to files is done now
  if (streams_.output.valid()) child_launch::DrainOutput(streams_);
  streams_.input.Reset();
  streams_.output.Reset();
  return true;
}

std::optional<int> ChildHandle::WaitUntil(std::optional<Clock::time_point> deadline,
                                          Interrupt interrupt) {
  for (;;) {
    if (Ended()) return status_;
    if (Reap(false)) return status_;
    pollfd fds[4];
    nfds_t count = 0;
    int timeout = MillisUntil(deadline);
    if (!pidFd_.valid() && (timeout < 0 || timeout > kPollSliceMs)) timeout = kPollSliceMs;
    if (pidFd_.valid()) fds[count++] = pollfd{pidFd_.get(), POLLIN, 0};
    if (interrupt == Interrupt::kByCancel && cancelFd_.valid()) {
      fds[count++] = pollfd{cancelFd_.get(), POLLIN, 0};
    }
    if (streams_.input.valid()) fds[count++] = pollfd{streams_.input.get(), POLLOUT, 0};
    if (streams_.output.valid()) fds[count++] = pollfd{streams_.output.get(), POLLIN, 0};
    const int ready = ::poll(fds, count, timeout);
    if (ready < 0 && errno != EINTR) {
      streams_.input.Reset();  // the streams are given up; the wait for the end goes on
      streams_.output.Reset();
    }
    for (nfds_t i = 0; ready > 0 && i < count; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == cancelFd_.get()) {
        std::uint64_t value = 0;
        ssize_t ignored = ::read(cancelFd_.get(), &value, sizeof value);
        (void)ignored;
        return std::nullopt;
      }
      if (streams_.input.valid() && fds[i].fd == streams_.input.get()) {
        child_launch::FeedInput(streams_);
      } else if (streams_.output.valid() && fds[i].fd == streams_.output.get()) {
        child_launch::DrainOutput(streams_);
      }
    }
    if (Reap(false)) return status_;
    if (deadline && Clock::now() >= *deadline) return std::nullopt;
  }
}

}  // namespace utils
