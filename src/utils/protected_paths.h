#pragma once

#include <sys/stat.h>

#include <string>

// What a run with administrator rights may trust: places that only root can change. A file or
// folder that another user can change (or swap for another) may steer such a run to write
// where that user chooses.
namespace utils {

// Whether the file described by info (from lstat or fstat) can be changed by root alone: owned
// by root and not writable by group or others. A link never counts: its target decides.
bool OnlyRootCanChange(const struct stat& info);

// Whether only root can change the folder and what lies in it: the path is absolute and
// canonical (no link, "." or ".." in it), the folder and every folder above it is owned by root
// and not writable by group or others; a folder above it may be writable by all when its
// sticky bit keeps others from moving what they do not own (/tmp). When not, why is set to the
// reason.
bool OnlyRootCanChangeFolder(const std::string& folder, std::string& why);

}  // namespace utils
