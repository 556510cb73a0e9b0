#pragma once

#include <string>

#include "engine/exit_codes.h"
#include "engine/interpreter/execute_script.h"
#include "engine/script_lists.h"

namespace engine {

// The engine's single entry: runs the script and then, whatever happened, the end-of-run steps
// (web-build cache clean-up, state file). Answers ExecuteScript's result; errors raised outside
// the script's own error handler pass on to the caller after the end steps.
bool RunScript(const ScriptLists& script, const ParameterLists& parameters,
               const LineCallback& lineCallback, const std::string& setupFilePath,
               bool reportAnotherInstance);

}  // namespace engine
