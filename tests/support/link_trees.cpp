/*
 * Builds a chain of folders in which each holds two links, x and y, to the next, so a walk that
 * follows links meets paths that double at each level without a cycle.
 */
#include "support/link_trees.h"

#include <filesystem>

namespace testing_support {

std::string MakeDoublingLinks(const std::string& from, const std::string& prefix, int levels,
                              int firstLevel) {
  namespace fs = std::filesystem;
  std::string last = from;
  // With firstLevel 3 and levels 2 it makes prefix3 and prefix4 and answers prefix4.
  for (int level = firstLevel; level < firstLevel + levels; ++level) {
    const std::string next = prefix + std::to_string(level);
    fs::create_directories(next);
    fs::create_symlink(next, last + "/x");
    fs::create_symlink(next, last + "/y");
    last = next;
  }
  return last;
}

}  // namespace testing_support
