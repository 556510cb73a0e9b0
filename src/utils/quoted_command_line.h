#pragma once

#include <string>
#include <vector>

namespace utils {

// The arguments joined by single blanks, each enclosed in double quotes with every double quote
// inside it doubled: the form that SplitCommandLine reads back into the same arguments.
std::string QuoteArguments(const std::vector<std::string>& arguments);

// The process arguments 1 to n in that form.
std::string QuotedCommandLine();

}  // namespace utils
