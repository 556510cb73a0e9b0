#pragma once

#include <map>
#include <string>

namespace testing_support {

// Writes a user's file with the given permission bits and a modification time long past (the
// seconds since 1970), making its folders first.
void WriteUserFile(const std::string& path, const std::string& bytes, unsigned mode, long modified);

// The entries below root whose names carry the marker of a file the engine put aside, and the
// folders that hold such files.
std::map<std::string, std::string> BackupsBelow(const std::string& root);

}  // namespace testing_support
