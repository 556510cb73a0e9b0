#pragma once

#include <string>
#include <vector>

// The folders that hold the files of the attached disk images, where a local copy of a media
// block may lie beside the image it was shipped with.
namespace native {

// The folders (each with a trailing "/") of the image paths in an "hdiutil info" report, in
// report order: every line beginning with "image-path      : " (prefix compared ignoring case)
// whose path has a folder.
std::vector<std::string> ParseDiskImageFolders(const std::string& infoText);

// ParseDiskImageFolders over the platform's report; an error answers no folders.
std::vector<std::string> ListMountedDiskImages();

}  // namespace native
