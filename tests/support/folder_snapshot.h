#pragma once

#include <map>
#include <string>

namespace testing_support {

// Everything below a folder: relative path -> kind and content ("folder", "file:<bytes>",
// "link:<target>"), so that two moments of a folder compare exactly. Empty when it is missing.
std::map<std::string, std::string> FolderSnapshot(const std::string& root);

// As FolderSnapshot, a file's entry also with its permission bits and modification time
// (nanoseconds): a file given back must be the same file, not just the same bytes.
std::map<std::string, std::string> FolderSnapshotWithModes(const std::string& root);

}  // namespace testing_support
