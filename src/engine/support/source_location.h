#pragma once

#include <string>
#include <string_view>

// A script line's source location as the setup database records it: "file*line" (or
// "include*depth"). Neither function ever fails.
namespace engine {

// The part before the first "*"; with wholePath false only the file name without folder and
// extension. Empty when there is no "*".
std::string SourceFileOfLocation(std::string_view location, bool wholePath);

// The decimal number after the first "*"; 0 when there is no "*" or the rest is no number.
int SourceLineOfLocation(std::string_view location);

}  // namespace engine
