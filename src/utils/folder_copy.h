#pragma once

#include <string>

// Copying a folder tree, on the walk of utils/folder_walk.h: links are followed (a linked file
// is copied as a file, a linked folder as a folder), a folder already on the current path is
// left out, and more than kFolderWalkLimit folders raise FolderWalkLimitError.
namespace utils {

// Copies everything below `from` into the folder `to` (created with its parents when missing),
// replacing files of the same names; files keep their permission bits. Raises IoError when
// `from` is not a readable folder or an entry cannot be copied.
void CopyFolderTree(const std::string& from, const std::string& to);

}  // namespace utils
