#pragma once

#include <map>
#include <string>

namespace testing_support {

// What a user's tree holds, entry by entry: the type, the bytes of a file or the target of a
// link, the permission bits and a file's or link's modification time (to the nanosecond; a
// folder's moves with every name made in it). Two states are equal
// only when every entry came back byte for byte with its mode and time and nothing was added.
std::map<std::string, std::string> TreeState(const std::string& root);

// Writes a user's file with the given permission bits and a modification time long past (the
// seconds since 1970), making its folders first.
void WriteUserFile(const std::string& path, const std::string& bytes, unsigned mode, long modified);

// The entries below root whose names carry the marker of a file the engine put aside.
std::map<std::string, std::string> BackupsBelow(const std::string& root);

}  // namespace testing_support
