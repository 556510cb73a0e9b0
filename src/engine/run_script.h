#pragma once

#include <string>

#include "engine/script_lists.h"

namespace engine {

// The engine's single entry: runs the script from its first line to its end and reports its
// own errors. Returns after the script has ended; the process exit code is left in ExitCode().
bool RunScript(const ScriptLists& script, const ParameterLists& parameters,
               const std::string& setupFilePath, int flags);

int ExitCode();
void SetExitCode(int code);

}  // namespace engine
