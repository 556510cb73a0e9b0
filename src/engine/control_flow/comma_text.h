#pragma once

#include <string>
#include <vector>

namespace engine {

// A list as one text and back: every entry in double quotes (inner quotes doubled), entries
// separated by commas. Round trips exactly, empty entries and line breaks included.
std::string ToCommaText(const std::vector<std::string>& entries);
std::vector<std::string> FromCommaText(const std::string& text);

}  // namespace engine
