#pragma once

#include <string>
#include <vector>

// Listing folders and searching files by name masks. A folder that does not exist or cannot be
// read is passed over. The walks follow the rules of utils/folder_walk.h: a folder already on
// the current path is never entered (a link to a parent folder cannot make them loop), and a
// walk that would enter more than kFolderWalkLimit folders raises FolderWalkLimitError.
namespace utils {

using PathList = std::vector<std::string>;

// The attribute bit of folders; an entry counts as a folder (and is searched into) only when
// the folder attribute handed to a search holds it.
constexpr int kFolderAttribute = 16;

// The sub-folders of folder (paths without trailing "/") in the order the file system lists
// them; with recursive, each sub-folder's descendants come before the sub-folder itself. A
// link to a folder is listed but not entered.
PathList ListSubFolders(const std::string& folder, bool recursive);

// Appends the full path of every file below paths (several, split at pathSeparator) whose name
// matches one of masks (split at maskSeparator; "*" and "?", letter case ignored). A folder's
// own files come before those of its sub-folders. With recursive, sub-folders are searched too,
// and links to folders are entered unless doNotFollowLinks.
void SearchFilesInto(PathList& list, const std::string& paths, const std::string& masks,
                     bool recursive, int folderAttribute = kFolderAttribute,
                     char maskSeparator = ';', char pathSeparator = ';',
                     bool doNotFollowLinks = false);

// The same for folders whose names match; masks are split at ";".
void SearchFoldersInto(PathList& list, const std::string& paths, const std::string& masks,
                       bool recursive, int folderAttribute = kFolderAttribute,
                       char pathSeparator = ';', bool doNotFollowLinks = false);

PathList SearchFiles(const std::string& paths, const std::string& masks, bool recursive,
                     int folderAttribute = kFolderAttribute, char maskSeparator = ';',
                     char pathSeparator = ';', bool doNotFollowLinks = false);

PathList SearchFolders(const std::string& paths, const std::string& masks, bool recursive,
                       int folderAttribute = kFolderAttribute, char pathSeparator = ';',
                       bool doNotFollowLinks = false);

// The files matching the name part of fileSpec (wildcards allowed, taken as one mask) in the folder
// part of fileSpec ("./" when it has none); links to folders are not entered.
PathList FindFilesBySpec(const std::string& fileSpec, bool recursive);

// FindFilesBySpec with every choice of the search left to the caller.
PathList FindFilesOfSpec(const std::string& fileSpec, bool recursive, int folderAttribute,
                         bool doNotFollowLinks);

// The symbolic links whose names match the name part of folderMask ("*" when it ends in "/"),
// in its folder and, recursively, its sub-folders (links to folders are not entered).
PathList ListSymbolicLinks(const std::string& folderMask);

}  // namespace utils
