#include "utils/process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "utils/errors.h"
#include "utils/file_change_count.h"
#include "utils/file_ops.h"
#include "utils/unique_fd.h"

namespace utils {
namespace {

std::string ErrorText(int error) { return std::strerror(error); }

[[noreturn]] void StartFailure(const std::string& executable, const std::string& why) {
  throw ProcessStartError("Cannot start \"" + executable + "\": " + why);
}

// Moves a descriptor above 0-2 so that the child's dup2 onto 0-2 can never clobber another one
// of its sources (the runtime may have been started with a standard stream closed).
UniqueFd AboveStdio(UniqueFd fd) {
  if (fd.get() > 2) return fd;
  int moved = ::fcntl(fd.get(), F_DUPFD_CLOEXEC, 3);
  if (moved < 0) throw ProcessStartError("Cannot prepare a child's streams: " + ErrorText(errno));
  return UniqueFd(moved);
}

struct Pipe {
  UniqueFd read;
  UniqueFd write;
};

Pipe MakePipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0)
    throw ProcessStartError("Cannot create a pipe for a child: " + ErrorText(errno));
  Pipe p{UniqueFd(fds[0]), UniqueFd(fds[1])};
  p.read = AboveStdio(std::move(p.read));
  p.write = AboveStdio(std::move(p.write));
  return p;
}

UniqueFd OpenDevNull(int flags) {
  int fd = ::open("/dev/null", flags | O_CLOEXEC);
  if (fd < 0) throw ProcessStartError("Cannot open /dev/null: " + ErrorText(errno));
  return AboveStdio(UniqueFd(fd));
}

void SetNonBlocking(int fd) {
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// A name without "/" is looked up in PATH here, before the fork, so that the child only execs.
std::string ResolveExecutable(const std::string& executable) {
  if (executable.empty()) throw ProcessStartError("Cannot start a child: no program named");
  if (executable.find('/') != std::string::npos) return executable;
  const char* env = std::getenv("PATH");
  std::string path =
      (env && *env) ? env : "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string folder = path.substr(start, end - start);
    if (folder.empty()) folder = ".";
    std::string candidate = folder + "/" + executable;
    if (IsExecutableFile(candidate)) return candidate;
    start = end + 1;
  }
  StartFailure(executable, "not found in PATH");
}

// What the child reports through the error pipe when it fails before or at exec.
struct ChildFailure {
  int stage;  // 0 working folder, 1 streams, 2 exec
  int error;
};

// Everything the child needs, prepared before the fork: after it only async-signal-safe calls
// are allowed, since the runtime has other threads.
struct Launch {
  std::string path;
  std::vector<std::string> arguments;  // argument 0 included
  std::vector<char*> argv;
  std::string workingFolder;
  int stdinFd = -1;
  int stdoutFd = -1;  // -1: inherited
  int stderrFd = -1;
  int errorPipe = -1;
  int maxFd = 1024;
};

bool MoveOnto(int from, int to) {
  if (from < 0) return true;
  return ::dup2(from, to) == to;  // dup2 clears close-on-exec on the new descriptor
}

void CloseAllExcept(int keep, int maxFd) {
#ifdef SYS_close_range
  bool done = true;
  if (keep > 3 && ::syscall(SYS_close_range, 3U, static_cast<unsigned>(keep - 1), 0U) != 0)
    done = false;
  if (done && ::syscall(SYS_close_range, static_cast<unsigned>(keep + 1), ~0U, 0U) == 0) return;
#endif
  for (int fd = 3; fd < maxFd; ++fd)
    if (fd != keep) ::close(fd);
}

[[noreturn]] void ReportAndExit(int errorPipe, int stage) {
  ChildFailure failure{stage, errno};
  ssize_t ignored = ::write(errorPipe, &failure, sizeof failure);
  (void)ignored;
  ::_exit(127);
}

[[noreturn]] void RunInChild(const Launch& launch) {
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  ::sigaction(SIGPIPE, &dfl, nullptr);

  if (!launch.workingFolder.empty() && ::chdir(launch.workingFolder.c_str()) != 0)
    ReportAndExit(launch.errorPipe, 0);
  if (!MoveOnto(launch.stdinFd, 0) || !MoveOnto(launch.stdoutFd, 1) ||
      !MoveOnto(launch.stderrFd, 2))
    ReportAndExit(launch.errorPipe, 1);
  CloseAllExcept(launch.errorPipe, launch.maxFd);
  ::execv(launch.path.c_str(), launch.argv.data());
  ReportAndExit(launch.errorPipe, 2);
}

// The parent's ends of the child's streams, pumped until the child has ended.
struct Streams {
  UniqueFd input;         // write end of the child's standard input, or invalid
  std::string inputText;  // what is still to be written starts at inputDone
  size_t inputDone = 0;
  UniqueFd output;              // read end of the child's standard output and error, or invalid
  std::string* sink = nullptr;  // where the output goes; nullptr: read and dropped
};

// Writes without letting a child that closed its input raise SIGPIPE in the runtime.
ssize_t WriteNoSigPipe(int fd, const char* data, size_t size) {
  sigset_t pipeSet;
  sigset_t old;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
  ssize_t n = ::write(fd, data, size);
  int error = errno;
  if (n < 0 && error == EPIPE) {
    struct timespec zero {};
    while (sigtimedwait(&pipeSet, nullptr, &zero) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = error;
  return n;
}

void FeedInput(Streams& s) {
  while (s.inputDone < s.inputText.size()) {
    size_t chunk = std::min<size_t>(s.inputText.size() - s.inputDone, 65536);
    ssize_t n = WriteNoSigPipe(s.input.get(), s.inputText.data() + s.inputDone, chunk);
    if (n > 0) {
      s.inputDone += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    break;  // the child stopped reading: the rest is not wanted
  }
  s.input.Reset();  // end of input for the child
}

void DrainOutput(Streams& s) {
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(s.output.get(), buffer, sizeof buffer);
    if (n > 0) {
      if (s.sink) s.sink->append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    s.output.Reset();  // end of output or a broken pipe
    return;
  }
}

// Answered when the child's status cannot be had (someone else reaped it): never 0, so it
// cannot read as success.
constexpr int kUnknownStatus = -2;

int WaitBlocking(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return kUnknownStatus;
  }
  return status;
}

// Feeds the input and drains the output while the child runs, then answers its raw wait
// status. A grandchild that keeps the streams open does not hold the runtime once the child
// itself has ended.
int PumpUntilExit(pid_t pid, Streams& s) {
  if (s.input.valid()) SetNonBlocking(s.input.get());
  if (s.output.valid()) SetNonBlocking(s.output.get());
  if (s.input.valid() && s.inputText.empty()) s.input.Reset();
  for (;;) {
    if (!s.input.valid() && !s.output.valid()) return WaitBlocking(pid);
    pollfd fds[2];
    nfds_t count = 0;
    if (s.input.valid()) fds[count++] = pollfd{s.input.get(), POLLOUT, 0};
    if (s.output.valid()) fds[count++] = pollfd{s.output.get(), POLLIN, 0};
    int ready = ::poll(fds, count, 100);
    if (ready < 0 && errno != EINTR) {
      s.input.Reset();
      s.output.Reset();
      continue;
    }
    for (nfds_t i = 0; ready > 0 && i < count; ++i) {
      if (fds[i].revents == 0) continue;
      if (s.input.valid() && fds[i].fd == s.input.get()) {
        FeedInput(s);
      } else if (s.output.valid() && fds[i].fd == s.output.get()) {
        DrainOutput(s);
      }
    }
    int status = 0;
    pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      if (s.output.valid()) DrainOutput(s);
      s.input.Reset();
      s.output.Reset();
      return status;
    }
    if (done < 0 && errno != EINTR) {
      s.input.Reset();
      s.output.Reset();
      return kUnknownStatus;
    }
  }
}

struct Started {
  pid_t pid = -1;
  Streams streams;
};

// In the background nobody reads a capture, so the output then goes to /dev/null.
Started Spawn(const ChildSpec& child, bool background) {
  Launch launch;
  launch.path = ResolveExecutable(child.executable);
  launch.arguments.reserve(child.arguments.size() + 1);
  launch.arguments.push_back(child.executable);
  launch.arguments.insert(launch.arguments.end(), child.arguments.begin(), child.arguments.end());
  for (auto& a : launch.arguments) launch.argv.push_back(a.data());
  launch.argv.push_back(nullptr);
  launch.workingFolder = child.workingFolder;
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    launch.maxFd = static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 1 << 20));

  Started started;
  UniqueFd childIn;
  if (child.input) {
    Pipe p = MakePipe();
    childIn = std::move(p.read);
    started.streams.input = std::move(p.write);
    started.streams.inputText = *child.input;
  } else {
    childIn = OpenDevNull(O_RDONLY);
  }
  launch.stdinFd = childIn.get();

  UniqueFd childOut;
  if (child.output == ChildOutput::Capture && !background) {
    Pipe p = MakePipe();
    childOut = std::move(p.write);
    started.streams.output = std::move(p.read);
  } else if (child.output != ChildOutput::Inherit) {
    childOut = OpenDevNull(O_WRONLY);
  }
  launch.stdoutFd = childOut.get();
  launch.stderrFd = childOut.get();

  Pipe errors = MakePipe();
  launch.errorPipe = errors.write.get();

  pid_t pid = ::fork();
  if (pid < 0) StartFailure(child.executable, ErrorText(errno));
  if (pid == 0) RunInChild(launch);

  errors.write.Reset();
  childIn.Reset();
  childOut.Reset();

  ChildFailure failure{};
  ssize_t got;
  do {
    got = ::read(errors.read.get(), &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  if (got == static_cast<ssize_t>(sizeof failure)) {
    WaitBlocking(pid);
    std::string stage;
    if (failure.stage == 0)
      stage = "cannot enter the working folder \"" + child.workingFolder + "\": ";
    if (failure.stage == 1) stage = "cannot connect its streams: ";
    StartFailure(child.executable, stage + ErrorText(failure.error));
  }
  started.pid = pid;
  return started;
}

}  // namespace

ChildResult RunChild(const ChildSpec& child) {
  FileChangeScope noteChange;
  Started started = Spawn(child, false);
  ChildResult result;
  if (child.output == ChildOutput::Capture) started.streams.sink = &result.output;
  result.rawStatus = PumpUntilExit(started.pid, started.streams);
  return result;
}

pid_t StartChild(const ChildSpec& child) {
  FileChangeScope noteChange;
  Started started = Spawn(child, true);
  pid_t pid = started.pid;
  std::thread([started = std::move(started)]() mutable {
    PumpUntilExit(started.pid, started.streams);
  }).detach();
  return pid;
}

}  // namespace utils
