#pragma once

#include <string>

// Absolute paths computed from texts. Nothing here changes the process's current directory, so
// these are safe on any thread.
namespace utils {

// The absolute form of name taken relative to folder ("." and ".." resolved lexically, links
// left as they are). Raises IoError when folder is not an existing folder.
std::string ExpandFileNameIn(const std::string& name, const std::string& folder);

// The absolute form of a path the process is about to use, as the process resolves it: a
// relative one against the current directory; "." and ".." levels resolved lexically. An empty
// path stays empty. Raises IoError for a relative path when the current directory is unknown.
std::string AbsoluteFromCurrentFolder(const std::string& path);

// The path after environment expansion, made absolute against base ("./x" counts from base).
std::string ResolvePath(const std::string& path, const std::string& base);

// The current directory with a trailing "/"; when that is "/" (as for a program opened from the
// desktop), the folder that holds the running program's bundle.
std::string AppBundleFolder();

}  // namespace utils
