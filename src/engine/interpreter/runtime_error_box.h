#pragma once

#include <string>

namespace engine {

class ScriptRun;

// Reports an error that ended the script: the trace log always gets the reason; unless silent,
// a box shows it with the source file and line of the current line (left out when no line had
// been fetched yet).
void ReportScriptError(const ScriptRun& run, const std::string& message);

}  // namespace engine
