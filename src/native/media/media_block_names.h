#pragma once

#include <string>

// A media block's name is a folder of the data folder ("OFFLINE/", "Part1"); it comes from the
// setup database and decides what gets emptied, so it is checked before any use.
namespace native {

// True for a relative path without "." or ".." segments going up: not empty, not beginning
// with "/", no ".." segment.
bool IsContainedRelativePath(const std::string& path);

// Raises utils::RuntimeError for a block name that is empty, absolute or holds a ".." segment.
void CheckMediaBlockName(const std::string& blockName);

// The block's media folder: the data folder + the checked name.
std::string MediaFolderOf(const std::string& dataFolder, const std::string& blockName);

// Deletes everything inside the block's media folder (a few passes, for entries busy a moment
// ago); a link is removed, never followed. Nothing happens when the media folder is a link or
// does not lie inside the data folder. Raises like CheckMediaBlockName.
void EmptyMediaFolder(const std::string& dataFolder, const std::string& blockName);

// EmptyMediaFolder, then the media folder itself is removed when it is empty.
void RemoveMediaFolder(const std::string& dataFolder, const std::string& blockName);

}  // namespace native
