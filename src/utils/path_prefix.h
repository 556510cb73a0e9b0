#pragma once

#include <string>

namespace utils {

// Whether the file system holding `path` (or its nearest existing folder) treats names that
// differ only in letter case as the same name.
bool FileSystemIgnoresCase(const std::string& path);

// True when `path` is `folder` itself or lies below it: equal, or `folder` followed by "/" at
// its start, by whole path components and with the file system's case rules. A trailing "/" of
// either does not count.
bool IsFolderOrBelow(const std::string& path, const std::string& folder);

}  // namespace utils
