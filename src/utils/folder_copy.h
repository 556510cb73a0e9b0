#pragma once

#include <functional>
#include <string>

// Copying or moving a folder tree, on the walk of utils/folder_walk.h: a copy follows links (a
// linked file is copied as a file, a linked folder as a folder), a folder already on the
// current path is left out, and more than kFolderWalkLimit folders raise FolderWalkLimitError.
namespace utils {

struct FolderCopyOptions {
  // Move instead of copy: each file, and each link as a link (never followed), is renamed into
  // place, replacing a file of the same name; across file systems it is copied (with its
  // permission bits; a link made anew) and then deleted. The emptied source folders stay.
  bool move = false;
  // Called with the target of each file copied (not moved), once it has its permission bits.
  std::function<void(const std::string& target)> fileCopied;
};

// Copies everything below `from` into the folder `to` (created with its parents when missing),
// replacing files of the same names; files keep their permission bits. Raises IoError when
// `from` is not a readable folder or an entry cannot be copied or moved.
void CopyFolderTree(const std::string& from, const std::string& to,
                    const FolderCopyOptions& options = {});

}  // namespace utils
