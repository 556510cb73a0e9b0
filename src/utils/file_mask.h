#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace utils {

// True when the file name matches the mask ignoring letter case: "*" stands for any run of
// characters (also none), "?" for exactly one character; everything else stands for itself.
bool MatchesMask(std::string_view name, std::string_view mask);

// The parts of a list separated by separator; empty parts are dropped.
std::vector<std::string> SplitNonEmpty(const std::string& list, char separator);

// The masks of a list separated by separator; empty parts are dropped. An empty list gives "*".
std::vector<std::string> SplitMaskList(const std::string& masks, char separator);

}  // namespace utils
