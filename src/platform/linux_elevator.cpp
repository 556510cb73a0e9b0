#include "platform/linux_elevator.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace platform {
namespace {

// What pkexec answers when the user dismissed the dialog or is not authorised.
constexpr int kPkexecDismissed = 126;
constexpr int kPkexecNotAuthorised = 127;

const char* const kDisplayVariables[] = {"DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY",
                                         "XDG_RUNTIME_DIR"};

std::string CurrentFolder() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE || buffer.size() > (1U << 20)) return {};
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

bool Refused(int status) {
  if (!WIFEXITED(status)) return false;
  int code = WEXITSTATUS(status);
  return code == kPkexecDismissed || code == kPkexecNotAuthorised;
}

}  // namespace

LinuxElevator::LinuxElevator(std::string elevationProgram)
    : elevationProgram_(std::move(elevationProgram)) {}

std::vector<std::string> LinuxElevator::ElevationCommand(
    const std::string& executable, const std::vector<std::string>& arguments,
    const std::vector<std::string>& environment) const {
  std::vector<std::string> command{elevationProgram_, "/usr/bin/env"};
  const std::string folder = CurrentFolder();
  if (!folder.empty()) command.push_back("--chdir=" + folder);
  for (const char* name : kDisplayVariables) {
    if (const char* value = std::getenv(name)) command.push_back(std::string(name) + "=" + value);
  }
  command.insert(command.end(), environment.begin(), environment.end());
  command.push_back(executable);
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

ElevationResult LinuxElevator::RunElevated(const std::string& executable,
                                           const std::vector<std::string>& arguments, bool wait,
                                           ProgramLauncher& launcher,
                                           const std::vector<std::string>& environment) {
  // env would take a program path holding "=" for one more variable and never run it.
  if (executable.find('=') != std::string::npos) return {};
  // An entry without "=" would be taken for the program itself.
  for (const std::string& entry : environment) {
    if (entry.find('=') == std::string::npos || entry[0] == '=') return {};
  }
  std::vector<std::string> command = ElevationCommand(executable, arguments, environment);
  // Cutting the vector short would run a different command: refuse instead.
  if (command.size() > kMaxElevatedArguments) return {};
  std::optional<int> status = launcher.Launch(command, wait);
  if (!status) return {};
  // Without waiting a refusal is not seen: the program counts as started once pkexec runs.
  if (wait && Refused(*status)) return {};
  return {true, *status};
}

}  // namespace platform
