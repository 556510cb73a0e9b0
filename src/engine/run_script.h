#pragma once

#include <optional>
#include <string>

#include "engine/exit_codes.h"
#include "engine/interpreter/execute_script.h"
#include "engine/interpreter/prepared_lines.h"
#include "engine/script_lists.h"

namespace engine {

// The engine's single entry: runs the script and then, whatever happened, the end-of-run steps
// (web-build cache clean-up, state file). Answers ExecuteScript's result; errors raised outside
// the script's own error handler pass on to the caller after the end steps. prepared: the lines
// prepared beforehand (PrepareLines), else the run prepares them.
bool RunScript(const ScriptLists& script, const ParameterLists& parameters,
               const LineCallback& lineCallback, const std::string& setupFilePath,
               bool reportAnotherInstance, std::optional<PreparedLines> prepared = std::nullopt);

}  // namespace engine
