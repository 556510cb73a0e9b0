#pragma once

#include <string>

namespace utils {

// A new random GUID in braces, upper-case hexadecimal: {8-4-4-4-12}.
std::string NewGuidText();
std::string NewGuidUpperText();

}  // namespace utils
