/*
 * Wraps the process runner in the runtime's run-a-program calls. Each call builds a ChildCommand
 * through MakeSpec, with output discarded, then waits through RunChild or starts it detached
 * through StartChild. Text parameters are first split into an argument vector by SplitCommandLine.
 * Some calls let ProcessStartError reach the caller, and others turn it into kStartFailedStatus or
 * false. Elevation and reboot go to platform services, each given a RunnerLauncher.
 */
#include "utils/processes.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "platform/elevation.h"
#include "platform/reboot.h"
#include "utils/errors.h"
#include "utils/process_runner.h"
#include "utils/runner_launcher.h"

namespace utils {
namespace {

ChildCommand MakeSpec(const std::string& executable, std::vector<std::string> arguments) {
  ChildCommand child;
  child.executable = executable;
  child.arguments = std::move(arguments);
  // Whoever the runtime runs as, a child's output never reaches the runtime's own output.
  child.output = ChildOutput::Discard;
  return child;
}

// Without waiting there is no status to give: 0 means only that the start succeeded.
int Run(const ChildCommand& child, bool wait) {
  if (!wait) {
    StartChild(child);
    return 0;
  }
  return RunChild(child).rawStatus;
}

int RunSwallowingStartFailure(const ChildCommand& child, bool wait) {
  try {
    return Run(child, wait);
  } catch (const ProcessStartError&) {
    return kStartFailedStatus;
  }
}

}  // namespace

int RunProgram(const std::string& executable, const std::vector<std::string>& arguments,
               bool /*show*/, bool wait) {
  // Unlike RunProgramText, a start failure here reaches the caller as ProcessStartError.
  return Run(MakeSpec(executable, arguments), wait);
}

int RunProgramWithInput(const std::string& executable, const std::vector<std::string>& arguments,
                        bool /*show*/, const std::string& input) {
  ChildCommand child = MakeSpec(executable, arguments);
  child.input = input;
  // This call always waits, and a start failure raises ProcessStartError.
  return RunChild(child).rawStatus;
}

int RunProgramText(const std::string& executable, const std::string& parameters, bool /*show*/,
                   bool wait, bool /*keepConsole*/) {
  return RunSwallowingStartFailure(MakeSpec(executable, SplitCommandLine(parameters)), wait);
}

int RunProgramIn(const std::string& executable, const std::string& parameters,
                 const std::string& workingFolder, bool /*show*/, bool wait) {
  ChildCommand child = MakeSpec(executable, SplitCommandLine(parameters));
  child.workingFolder = workingFolder;
  return RunSwallowingStartFailure(child, wait);
}

// Blanks separate arguments. A quoted argument runs to the next lone quote, and a doubled quote
// inside it gives one quote. `a "b c" ""` gives "a", "b c" and "". An unclosed quote takes the
// rest of the text, and text right after a closing quote starts a new argument.
std::vector<std::string> SplitCommandLine(const std::string& parameters) {
  std::vector<std::string> arguments;
  const size_t n = parameters.size();
  size_t i = 0;
  bool first = true;
  while (i < n) {
    // Only one blank is skipped per argument, so "a  b" gives "a", "" and "b".
    if (!first && parameters[i] == ' ') ++i;  // the blank that ended the previous argument
    first = false;
    if (i >= n) {
      // Example: "a " gives "a" and "".
      arguments.emplace_back();  // a trailing blank ends an empty last argument
      break;
    }
    if (parameters[i] == '"') {
      std::string argument;
      size_t j = i + 1;
      while (j < n) {
        if (parameters[j] == '"') {
          if (j + 1 < n && parameters[j + 1] == '"') {
            argument += '"';
            j += 2;
            continue;
          }
          break;
        }
        argument += parameters[j++];
      }
      arguments.push_back(std::move(argument));
      i = j + 1;  // past the closing quote
    } else {
      size_t end = parameters.find(' ', i);
      if (end == std::string::npos) end = n;
      arguments.push_back(parameters.substr(i, end - i));
      i = end;
    }
  }
  return arguments;
}

bool RunAsAdministratorEx(const std::string& executable, const std::vector<std::string>& arguments,
                          bool wait, int& status) {
  RunnerLauncher launcher;
  platform::ElevationResult result =
      platform::GetElevator().RunElevated(executable, arguments, wait, launcher, {});
  // The elevator's status is passed back whether or not it reports that the program started.
  status = result.status;
  return result.started;
}

bool RunElevatedEx(const std::string& executable, const std::vector<std::string>& arguments,
                   bool wait, int& status) {
  // Behaves exactly as RunAsAdministratorEx.
  return RunAsAdministratorEx(executable, arguments, wait, status);
}

// The relaunch waits for the elevated copy, so that the first run ends only after it.
bool RunAsAdministrator(const std::string& executable, const std::vector<std::string>& arguments) {
  int status = 0;
  return RunAsAdministratorEx(executable, arguments, true, status);
}

bool RunElevated(const std::string& executable, const std::vector<std::string>& arguments) {
  int status = 0;
  return RunElevatedEx(executable, arguments, true, status);
}

bool RebootComputer() {
  RunnerLauncher launcher;
  return platform::GetRebooter().Reboot(launcher);
}

// Always answers true, whatever the machine.
bool Is64BitSystem() { return true; }

int RunProgramOutput(const std::string& executable, const std::vector<std::string>& arguments,
                     bool /*show*/, bool wait, std::string& output) {
  // The output is cleared first, so the caller never sees stale text, also when not waiting or
  // when the start fails.
  output.clear();
  ChildCommand child = MakeSpec(executable, arguments);
  // When not waiting, nothing is captured: output stays empty and the answer is 0 or
  // kStartFailedStatus.
  if (!wait) return RunSwallowingStartFailure(child, false);
  // The output is what the caller asks for, so it is captured whoever the runtime runs as.
  child.output = ChildOutput::Capture;
  try {
    ChildResult result = RunChild(child);
    output = std::move(result.output);
    return result.rawStatus;
  } catch (const ProcessStartError&) {
    return kStartFailedStatus;
  }
}

bool RunProgramCapture(const std::string& executable, const std::string& parameters,
                       const std::vector<int>& acceptedExitCodes) {
  ChildCommand child = MakeSpec(executable, SplitCommandLine(parameters));
  child.output = ChildOutput::Discard;
  int status = 0;
  try {
    status = RunChild(child).rawStatus;
  } catch (const ProcessStartError&) {
    return false;
  }
  // A child ended by a signal is never accepted. Otherwise its exit code is looked up, so raw
  // status 256 counts as code 1.
  if (!WIFEXITED(status)) return false;
  return std::find(acceptedExitCodes.begin(), acceptedExitCodes.end(), WEXITSTATUS(status)) !=
         acceptedExitCodes.end();
}

int ChangeFileMode(const std::string& file, const std::string& mode) {
  // "chmod" has no "/", so it is looked up on PATH. The answer is the raw wait status, and a start
  // failure raises ProcessStartError.
  return RunProgram("chmod", {mode, file}, true, true);
}

// Linux has no "getmode" tool; GNU stat prints the same octal permission bits with "%a".
std::string GetFileModeText(const std::string& file) {
  std::string output;
  // The capture holds the tool's error output too: only a successful run answers text.
  if (RunProgramOutput("stat", {"-c", "%a", file}, false, true, output) != 0) return {};
  // The text keeps stat's trailing line end, as in "644\n".
  return output;
}

}  // namespace utils
