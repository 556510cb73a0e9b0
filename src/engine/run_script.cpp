#include "engine/run_script.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<int> exitCode{0};
}  // namespace

int ExitCode() { return exitCode; }
void SetExitCode(int code) { exitCode = code; }

// Stand-in until the interpreter lands: the script lists are accepted and no line runs, so a
// setup ends with the exit code it started with.
bool RunScript(const ScriptLists& /*script*/, const ParameterLists& /*parameters*/,
               const std::string& /*setupFilePath*/, int /*flags*/) {
  return true;
}

}  // namespace engine
