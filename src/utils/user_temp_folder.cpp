/*
 * Creates or checks the effective user's private folder below a shared temporary root.
 */
#include "utils/user_temp_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "utils/errors.h"

namespace utils {

std::string UserTempFolder(const std::string& tempRoot) {
  const std::string folder = tempRoot + "zelt-" + std::to_string(::geteuid());
  // An existing entry is accepted here. lstat, which does not follow links, then checks its type,
  // its owner and that group and others have no rights.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    throw IoError("Unable to create folder " + folder + ": " + std::strerror(errno));
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
      (info.st_mode & 077) != 0) {
    throw IoError("The temporary folder " + folder + " is not private to this user");
  }
  return folder + "/";
}

}  // namespace utils
