#pragma once

#include <map>
#include <string>

namespace testing_support {

// Everything below a folder: relative path -> kind and content ("folder", "file:<bytes>",
// "link:<target>"), so that two moments of a folder compare exactly. Empty when it is missing.
std::map<std::string, std::string> FolderSnapshot(const std::string& root);

}  // namespace testing_support
