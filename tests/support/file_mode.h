#pragma once

#include <sys/stat.h>

#include <string>

namespace testing_support {

// The permission bits of what is at path (a link's own), 0 when there is nothing.
inline unsigned ModeBitsOf(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

}  // namespace testing_support
