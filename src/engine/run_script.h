#pragma once

#include <string>

#include "engine/interpreter/execute_script.h"
#include "engine/script_lists.h"

namespace engine {

// Exit codes the engine sets itself.
enum EngineExitCode : int {
  kExitScriptError = 11,      // the script check failed or an error ended the script
  kExitAnotherInstance = 13,  // another run of this setup holds the single-instance lock
};

// The engine's single entry: runs the script and then, whatever happened, the end-of-run steps
// (web-build cache clean-up, state file). Answers ExecuteScript's result; errors raised outside
// the script's own error handler pass on to the caller after the end steps.
bool RunScript(const ScriptLists& script, const ParameterLists& parameters,
               const LineCallback& lineCallback, const std::string& setupFilePath,
               bool reportAnotherInstance);

int ExitCode();
void SetExitCode(int code);

}  // namespace engine
