#pragma once

#include <string>

namespace engine {

class ScriptRun;

// "{0}", "{1}", ... of the format replaced in turn by the lines of valueLines (a last empty line
// does not count). A value that holds a later placeholder is replaced again in a later step.
// A result longer than an expansion may be raises utils::RuntimeError.
std::string FormatWithValues(std::string format, const std::string& valueLines);

void RunFormatString(ScriptRun& run);

}  // namespace engine
