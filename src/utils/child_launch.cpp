#include "utils/child_launch.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "utils/errors.h"
#include "utils/file_ops.h"
#include "utils/file_writer.h"

namespace utils::child_launch {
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
// A relative path is made absolute here too: the child execs it after entering its working
// folder, where the path would name another file or none.
std::string ResolveExecutable(const std::string& executable) {
  if (executable.empty()) throw ProcessStartError("Cannot start a child: no program named");
  if (executable.front() == '/') return executable;
  if (executable.find('/') != std::string::npos) {
    std::error_code ec;
    const std::string here = std::filesystem::current_path(ec).string();
    return ec ? executable : here + "/" + executable;
  }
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
  bool ownGroup = false;
  std::vector<std::string> environment;
  std::vector<char*> envp;  // empty: the runtime's own environment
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

  if (launch.ownGroup && ::setpgid(0, 0) != 0) ReportAndExit(launch.errorPipe, 1);
  if (!launch.workingFolder.empty() && ::chdir(launch.workingFolder.c_str()) != 0)
    ReportAndExit(launch.errorPipe, 0);
  if (!MoveOnto(launch.stdinFd, 0) || !MoveOnto(launch.stdoutFd, 1) ||
      !MoveOnto(launch.stderrFd, 2))
    ReportAndExit(launch.errorPipe, 1);
  CloseAllExcept(launch.errorPipe, launch.maxFd);
  if (launch.envp.empty())
    ::execv(launch.path.c_str(), launch.argv.data());
  else
    ::execve(launch.path.c_str(), launch.argv.data(), launch.envp.data());
  ReportAndExit(launch.errorPipe, 2);
}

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

int WaitBlocking(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

Launch MakeLaunch(const ChildCommand& child, Mode mode) {
  Launch launch;
  launch.path = ResolveExecutable(child.executable);
  launch.arguments.reserve(child.arguments.size() + 1);
  launch.arguments.push_back(child.executable);
  launch.arguments.insert(launch.arguments.end(), child.arguments.begin(), child.arguments.end());
  for (auto& a : launch.arguments) launch.argv.push_back(a.data());
  launch.argv.push_back(nullptr);
  launch.workingFolder = child.workingFolder;
  if (child.environment) {
    launch.environment = *child.environment;
    for (auto& e : launch.environment) launch.envp.push_back(e.data());
    launch.envp.push_back(nullptr);
  }
  launch.ownGroup = mode == Mode::kOwnGroup;
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    launch.maxFd = static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 1 << 20));
  return launch;
}

// Nobody reads a detached child's input later: it goes into the pipe before the start.
void PrefillInput(const ChildCommand& child, UniqueFd& input) {
  const std::string& text = *child.input;
  if (text.size() > static_cast<size_t>(::fcntl(input.get(), F_GETPIPE_SZ)) &&
      ::fcntl(input.get(), F_SETPIPE_SZ, static_cast<int>(std::min<size_t>(text.size(), 1 << 20))) <
          static_cast<int>(text.size())) {
    StartFailure(child.executable, "its input is too large for a child that is not waited for");
  }
  if (!WriteAll(input.get(), text)) StartFailure(child.executable, ErrorText(errno));
  input.Reset();
}

// The parent's ends of a started child's streams: non-blocking; an input with nothing to write
// is closed at once.
void FinishStreams(Streams& streams) {
  if (streams.input.valid()) SetNonBlocking(streams.input.get());
  if (streams.output.valid()) SetNonBlocking(streams.output.get());
  if (streams.input.valid() && streams.inputText.empty()) streams.input.Reset();
}

// The intermediate of a detached start: starts the real child, hands its id over, ends.
[[noreturn]] void RunIntermediate(const Launch& launch, int pidPipe) {
  const pid_t pid = ::fork();
  if (pid < 0) ReportAndExit(launch.errorPipe, 3);
  if (pid == 0) RunInChild(launch);
  ssize_t ignored = ::write(pidPipe, &pid, sizeof pid);
  (void)ignored;
  ::_exit(0);
}

// A child of this process, started by posix_spawn: the kernel shares the runtime's memory with
// it until its exec instead of copying the page tables of the whole process (a fork), which
// costs about a millisecond and then a fault for each page the runtime writes. Answers the
// child's id; a child that cannot be started raises (its working folder or its exec failing).
pid_t SpawnAttached(const ChildCommand& child, const Launch& launch) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (::posix_spawn_file_actions_init(&actions) != 0 || ::posix_spawnattr_init(&attributes) != 0)
    StartFailure(child.executable, ErrorText(ENOMEM));
  struct Cleanup {
    posix_spawn_file_actions_t& actions;
    posix_spawnattr_t& attributes;
    ~Cleanup() {
      ::posix_spawn_file_actions_destroy(&actions);
      ::posix_spawnattr_destroy(&attributes);
    }
  } cleanup{actions, attributes};
  int error = 0;
  const auto check = [&error](int result) {
    if (error == 0) error = result;
  };
  if (!launch.workingFolder.empty())
    check(::posix_spawn_file_actions_addchdir_np(&actions, launch.workingFolder.c_str()));
  const int streams[] = {launch.stdinFd, launch.stdoutFd, launch.stderrFd};
  for (int target = 0; target < 3; ++target)
    if (streams[target] >= 0)
      check(::posix_spawn_file_actions_adddup2(&actions, streams[target], target));
  check(::posix_spawn_file_actions_addclosefrom_np(&actions, 3));
  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (launch.ownGroup) flags |= POSIX_SPAWN_SETPGROUP;
  check(::posix_spawnattr_setsigmask(&attributes, &none));
  check(::posix_spawnattr_setsigdefault(&attributes, &defaults));
  check(::posix_spawnattr_setpgroup(&attributes, 0));
  check(::posix_spawnattr_setflags(&attributes, flags));
  if (error != 0) StartFailure(child.executable, ErrorText(error));
  pid_t pid = -1;
  char* const* environment = launch.envp.empty() ? environ : launch.envp.data();
  error = ::posix_spawn(&pid, launch.path.c_str(), &actions, &attributes, launch.argv.data(),
                        environment);
  if (error == 0) return pid;
  // The child reports one error for all its steps; a working folder it cannot enter is named.
  if (!launch.workingFolder.empty() && ::access(launch.workingFolder.c_str(), X_OK) != 0)
    StartFailure(child.executable, "cannot enter the working folder \"" + child.workingFolder +
                                       "\": " + ErrorText(error));
  StartFailure(child.executable, ErrorText(error));
}

}  // namespace

Started Spawn(const ChildCommand& child, Mode mode) {
  Launch launch = MakeLaunch(child, mode);
  const bool detached = mode == Mode::kDetached;

  Started started;
  UniqueFd childIn;
  if (child.input) {
    Pipe p = MakePipe();
    childIn = std::move(p.read);
    started.streams.input = std::move(p.write);
    started.streams.inputText = *child.input;
    if (detached) PrefillInput(child, started.streams.input);
  } else {
    childIn = OpenDevNull(O_RDONLY);
  }
  launch.stdinFd = childIn.get();

  // Nobody reads a detached child's capture, so its output then goes to /dev/null.
  UniqueFd childOut;
  if (child.output == ChildOutput::Capture && !detached) {
    Pipe p = MakePipe();
    childOut = std::move(p.write);
    started.streams.output = std::move(p.read);
  } else if (child.output != ChildOutput::Inherit) {
    childOut = OpenDevNull(O_WRONLY);
  }
  launch.stdoutFd = childOut.get();
  launch.stderrFd = childOut.get();

  if (!detached) {
    started.pid = SpawnAttached(child, launch);
    childIn.Reset();
    childOut.Reset();
    FinishStreams(started.streams);
    return started;
  }

  // A detached child is started by an intermediate process that ends at once.
  Pipe errors = MakePipe();
  launch.errorPipe = errors.write.get();
  Pipe ids = MakePipe();
  const pid_t intermediate = ::fork();
  if (intermediate < 0) StartFailure(child.executable, ErrorText(errno));
  if (intermediate == 0) RunIntermediate(launch, ids.write.get());

  errors.write.Reset();
  childIn.Reset();
  childOut.Reset();
  ids.write.Reset();
  pid_t pid = -1;
  ssize_t got;
  do {
    got = ::read(ids.read.get(), &pid, sizeof pid);
  } while (got < 0 && errno == EINTR);
  WaitBlocking(intermediate);  // it ends at once
  if (got != static_cast<ssize_t>(sizeof pid)) pid = -1;

  ChildFailure failure{};
  do {
    got = ::read(errors.read.get(), &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  if (got == static_cast<ssize_t>(sizeof failure)) {
    std::string stage;
    if (failure.stage == 0)
      stage = "cannot enter the working folder \"" + child.workingFolder + "\": ";
    if (failure.stage == 1) stage = "cannot connect its streams or group: ";
    StartFailure(child.executable, stage + ErrorText(failure.error));
  }
  if (pid < 0) StartFailure(child.executable, "its id was lost");
  started.pid = pid;  // its streams were closed or filled already
  return started;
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

}  // namespace utils::child_launch
