#pragma once

#include <string>

// Absolute paths computed from texts. Nothing here changes the process's current directory, so
// these are safe on any thread.
namespace utils {

// The absolute form of name taken relative to folder ("." and ".." resolved lexically, links
// left as they are). Raises IoError when folder is not an existing folder.
std::string ExpandFileNameIn(const std::string& name, const std::string& folder);

// The path after environment expansion, made absolute against base ("./x" counts from base).
std::string ResolvePath(const std::string& path, const std::string& base);

// The current directory with a trailing "/"; when that is "/" (as for a program opened from the
// desktop), the folder that holds the running program's bundle.
std::string AppBundleFolder();

}  // namespace utils
