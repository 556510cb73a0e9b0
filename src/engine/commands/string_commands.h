#pragma once

#include <cstdint>
#include <string>

namespace engine {

class ScriptRun;

// The first (or every) occurrence of find in text replaced; ignoring case, the original text is
// cut where the match lies in it. An empty find text changes nothing.
std::string ReplaceText(const std::string& text, const std::string& find,
                        const std::string& replacement, bool ignoreCase, bool all);

// 1-based byte position of the first occurrence of needle in text, 0 when absent (also for an
// empty needle).
std::int64_t StringPosition(const std::string& needle, const std::string& text, bool ignoreCase);

void RunReplaceString(ScriptRun& run);
void RunGetStringLength(ScriptRun& run);
void RunGetStringPosition(ScriptRun& run);
void RunConvertCase(ScriptRun& run);

}  // namespace engine
