#pragma once

#include <iostream>
#include <string>

namespace utils {

// Writes every line of a text file to out, each ended with LF. A file that does not exist or
// cannot be read prints nothing.
void PrintTextFile(const std::string& path, std::ostream& out = std::cout);

}  // namespace utils
