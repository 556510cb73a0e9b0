#pragma once

#include <string>

// Removing folders and their contents. Symbolic links are removed themselves, never followed,
// and an empty path, "/" and the home folder are refused (nothing is deleted).
namespace utils {

// True for the paths that are never deleted: empty, "/" and the home folder (spelt any way that
// names them without following links).
bool IsProtectedFolder(const std::string& folder);

// Removes the folder when it is empty; answers whether it did.
bool RemoveFolder(const std::string& folder);

// With wholeTree: deletes everything below the folder depth first, stopping at the first entry
// that cannot be deleted; when all of it went, the folder itself goes too. Without wholeTree:
// DeleteFolderFiles(folder, false). A folder path that is a symbolic link is never gone through:
// with wholeTree only the link is removed, without it nothing happens. Failures are silent.
void DeleteFolderTree(const std::string& folder, bool wholeTree);

// Deletes the files (anything but folders) directly in the folder, and with recursive those in
// every sub-folder too (links to folders are neither entered nor removed); folders stay. The folder
// path itself may be a link. Answers whether every file went.
bool DeleteFolderFiles(const std::string& folder, bool recursive);

}  // namespace utils
