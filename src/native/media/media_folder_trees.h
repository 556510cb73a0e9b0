#pragma once

#include <string>

// Copying and moving the folder trees of media blocks (folder bags, blocks carried over to a
// new engine-cache folder).
namespace native {

// Copies every file below source into target (same relative folders, replacing files of the
// same names, with their permission bits); on a signed-media build each copied executable is
// unscrambled. True when every file was copied, also when source holds none or is missing.
bool CopyFolderTree(const std::string& source, const std::string& target);

// The same without the unscrambling; with move, each file is moved instead (renamed, or across
// file systems copied with its permission bits and then deleted) and the source folder is
// deleted afterwards. True when all went well, also when source does not exist.
bool CopyOrMoveFolderTree(const std::string& source, const std::string& target, bool move);

}  // namespace native
