#include "stub/relaunch.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "engine/support/trace_log.h"
#include "platform/elevation.h"
#include "stub/setup_main.h"
#include "utils/child_handle.h"
#include "utils/errors.h"
#include "utils/file_writer.h"
#include "utils/guid.h"
#include "utils/locations.h"
#include "utils/text_case.h"
#include "utils/user_accounts.h"

namespace stub {
namespace {

// "/x=" or "-x=" at the start of the argument, as the command line reader takes it.
bool IsValueSwitch(const std::string& arg, char letter) {
  return arg.size() >= 3 && (arg[0] == '/' || arg[0] == '-') && arg[2] == '=' &&
         utils::SameText(std::string_view(&arg[1], 1), std::string_view(&letter, 1));
}

std::string AbsoluteIn(const std::string& path, const std::string& folder) {
  if (path.empty() || path[0] == '/') return path;
  return (std::filesystem::path(folder) / path).lexically_normal().string();
}

// Starts the elevation program with its output on a pipe, looks for the marker in it and hands
// everything else on to the runtime's own standard error as it comes.
class MarkerLauncher : public platform::ProgramLauncher {
 public:
  explicit MarkerLauncher(std::string marker) : marker_(std::move(marker) + "\n") {}

  std::optional<int> Launch(const std::vector<std::string>& argv, bool /*wait*/) override {
    if (argv.empty()) return std::nullopt;
    launched_ = true;
    utils::ChildCommand command;
    command.executable = argv.front();
    command.arguments.assign(argv.begin() + 1, argv.end());
    command.output = utils::ChildOutput::Capture;
    try {
      utils::ChildHandle child(command, utils::ChildHandle::Group::kRuntimes);
      std::optional<int> status;
      while (!(status = child.Wait(std::chrono::milliseconds(100)))) Pass(child.TakeOutput());
      Pass(child.TakeOutput());
      Flush();
      status_ = *status;
      return status;
    } catch (const utils::ProcessStartError&) {
      return std::nullopt;
    }
  }

  bool Launched() const { return launched_; }
  bool MarkerSeen() const { return seen_; }
  int Status() const { return status_; }

 private:
  void Pass(const std::string& output) {
    pending_ += output;
    if (!seen_) {
      const size_t at = pending_.find(marker_);
      if (at == std::string::npos) {
        // Keep what might be the start of the marker; hand on the rest.
        const size_t keep = std::min(pending_.size(), marker_.size() - 1);
        Write(pending_.substr(0, pending_.size() - keep));
        pending_.erase(0, pending_.size() - keep);
        return;
      }
      seen_ = true;
      pending_.erase(at, marker_.size());
    }
    Flush();
  }
  void Flush() {
    Write(pending_);
    pending_.clear();
  }
  static void Write(const std::string& text) {
    if (!text.empty()) utils::WriteAll(STDERR_FILENO, text);
  }

  std::string marker_;
  std::string pending_;
  bool seen_ = false;
  bool launched_ = false;
  int status_ = 0;
};

std::string EnvironmentText(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::vector<std::string> RelaunchArguments(const std::vector<std::string>& arguments,
                                           const std::string& currentFolder) {
  std::vector<std::string> result = arguments;
  for (char letter : {'l', 'm'}) {
    for (std::string& arg : result) {
      if (!IsValueSwitch(arg, letter)) continue;
      arg = arg.substr(0, 3) + AbsoluteIn(arg.substr(3), currentFolder);
      break;  // only the first one counts
    }
  }
  return result;
}

namespace {

// The run with administrator rights never started: the trace (or standard error) says why.
int Refused() {
  engine::ReportFailureReason(
      "    Administrator rights were refused, or pkexec, which asks for them, could not run");
  return kExitElevationRefused;
}

}  // namespace

int RelaunchAsAdministrator(const std::string& program, const std::vector<std::string>& arguments) {
  std::string marker = utils::NewGuidText();
  std::vector<std::string> environment = {
      std::string(utils::kInvokingUserVariable) + "=" + std::to_string(utils::InvokingUserId()),
      std::string(kRelaunchMarkerVariable) + "=" + marker,
  };
  for (const char* name : {"HOME", "TMPDIR", "XDG_CONFIG_HOME"}) {
    if (std::getenv(name) != nullptr)
      environment.push_back(std::string(name) + "=" + EnvironmentText(name));
  }
  MarkerLauncher launcher(marker);
  const platform::ElevationResult result =
      platform::GetElevator().RunElevated(program, arguments, true, launcher, environment);
  int status = result.status;
  if (launcher.Launched()) {
    // Whatever the elevation program answered: the run started exactly when it told so.
    if (!launcher.MarkerSeen()) return Refused();
    status = launcher.Status();
  } else if (!result.started) {
    return Refused();  // refused before anything ran
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  engine::ReportFailureReason("    The run with administrator rights ended without an exit code (" +
                              (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                                   : "wait status " + std::to_string(status)) +
                              ")");
  return kExitRuntimeError;
}

bool AnnounceRelaunchedRun() {
  const std::string marker = EnvironmentText(kRelaunchMarkerVariable);
  if (marker.empty()) return false;
  ::unsetenv(kRelaunchMarkerVariable);  // never handed on to the run's own children
  utils::WriteAll(STDOUT_FILENO, marker + "\n");
  return true;
}

}  // namespace stub
