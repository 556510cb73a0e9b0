#include "platform/linux_elevator.h"

#include <sys/wait.h>

#include <cstdlib>

namespace platform {
namespace {

// What pkexec answers when the user dismissed the dialog or is not authorised.
constexpr int kPkexecDismissed = 126;
constexpr int kPkexecNotAuthorised = 127;

const char* const kDisplayVariables[] = {"DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY",
                                         "XDG_RUNTIME_DIR"};

std::string ElevationProgram() {
  const char* helper = std::getenv(kElevationHelperVariable);
  return (helper && *helper) ? helper : "pkexec";
}

bool Refused(int status) {
  if (!WIFEXITED(status)) return false;
  int code = WEXITSTATUS(status);
  return code == kPkexecDismissed || code == kPkexecNotAuthorised;
}

}  // namespace

std::vector<std::string> LinuxElevator::ElevationCommand(
    const std::string& executable, const std::vector<std::string>& arguments) {
  std::vector<std::string> command{ElevationProgram(), "/usr/bin/env"};
  for (const char* name : kDisplayVariables) {
    if (const char* value = std::getenv(name)) command.push_back(std::string(name) + "=" + value);
  }
  command.push_back(executable);
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

ElevationResult LinuxElevator::RunElevated(const std::string& executable,
                                           const std::vector<std::string>& arguments, bool wait,
                                           ProgramLauncher& launcher) {
  // env would take a program path holding "=" for one more variable and never run it.
  if (executable.find('=') != std::string::npos) return {};
  std::vector<std::string> command = ElevationCommand(executable, arguments);
  // Cutting the vector short would run a different command: refuse instead.
  if (command.size() > kMaxElevatedArguments) return {};
  std::optional<int> status = launcher.Launch(command, wait);
  if (!status) return {};
  // Without waiting a refusal is not seen: the program counts as started once pkexec runs.
  if (wait && Refused(*status)) return {};
  return {true, *status};
}

}  // namespace platform
