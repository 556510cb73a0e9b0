#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The names of files the install engine puts aside. A backup normally lives in the engine's own
// backup folder; only where none can be made on the target's file system does it stay in the
// target's folder under a hidden name, ".<name>.zelt-<16 hex digits>". Every folder walk passes
// over such names, so no search, copy, move or listing of the runtime ever sees one.
namespace utils {

// The 16 hex digits of a backup's tag.
std::string BackupTag(std::uint64_t tag);

// The hidden name of a backup of `name` kept beside it.
std::string InPlaceBackupName(std::string_view name, std::uint64_t tag);

// Whether `name` (one path component) is such a hidden backup name.
bool IsInPlaceBackupName(std::string_view name);

}  // namespace utils
