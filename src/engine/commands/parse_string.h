#pragma once

#include <cstdint>
#include <string>

namespace engine {

class ScriptRun;

struct ParsedParts {
  std::string first;
  std::string second;
};

// Splits text by mode: 0 at the first occurrence of pattern, 1 at its last occurrence, 2 after
// a count of bytes (pattern is the count), 3 before a count of bytes from the end. Any other
// mode, or a count that is no integer, gives two empty parts. Parts are cut from the text as
// given, also when matching ignores case; trim removes bytes up to 32 at both ends of each part.
ParsedParts ParseText(const std::string& text, const std::string& pattern, std::int64_t mode,
                      bool trim, bool ignoreCase);

void RunParseString(ScriptRun& run);

}  // namespace engine
