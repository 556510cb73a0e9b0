#pragma once

#include <string>

// Moving one file to another place, on the same volume or not.
namespace utils {

// Moves the file (or link, as a link) at source to target, replacing a file there: a rename,
// or across file systems a copy with the source's permission bits (a link made anew) and then
// the source's deletion. Raises IoError naming the file and the reason; a copy that could not
// be completed leaves the source in place.
void MoveFileAcrossVolumes(const std::string& source, const std::string& target);

}  // namespace utils
