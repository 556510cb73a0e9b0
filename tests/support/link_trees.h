#pragma once

#include <string>

namespace testing_support {

// Makes the folders prefix + "1" .. prefix + levels and gives `from` and every one of them but
// the last two links, "x" and "y", to the next. No folder is on its own path, yet a walk from
// `from` that follows links meets 2^k copies of level k. Answers the last level's folder.
// `firstLevel` continues such a chain: `from` is then its last folder.
std::string MakeDoublingLinks(const std::string& from, const std::string& prefix, int levels,
                              int firstLevel = 1);

}  // namespace testing_support
