#pragma once

#include <cstddef>
#include <string>

namespace engine {

class ScriptRun;

// Reports an error that ended the script: the trace log always gets the reason; unless silent,
// a box shows it with the source file and line of the current line (left out when no line had
// been fetched yet).
void ReportScriptError(const ScriptRun& run, const std::string& message);

// Reports a script that failed the check before its first line ran: the same box, and one trace
// line that also names the faulty line's source file and line number. line is the script line's
// index, or any index past the script when no single line is at fault.
void ReportFailedScriptCheck(size_t line, const std::string& message);

}  // namespace engine
