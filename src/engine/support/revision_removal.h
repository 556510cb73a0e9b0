#pragma once

#include <string>

namespace engine {

// Removes the installed revision from the engine cache: its folder (RevisionFolderIn(cache,
// revisionCode)) with everything in it. What cannot be deleted (a folder of another user)
// keeps the folder; it is then renamed to cache + "~" + n for the smallest n whose name is free
// (never over an existing entry), so that a new installation of the revision starts afresh.
// Answers where the folder now lies: empty when it is gone, else the "~n" folder with "/".
// Raises RuntimeError for a revision code that is no plain folder name (never the whole cache),
// IoError when the rename fails.
std::string RemoveRevisionFolder(const std::string& cache, const std::string& revisionCode);

}  // namespace engine
