/*
 * Judges from lstat results whether root alone can change a folder, walking from a canonical
 * folder up to "/". The folder named must pass the strict owner and write-bit test; each folder
 * above it may instead be a root-owned sticky folder.
 */
#include "utils/protected_paths.h"

#include <climits>
#include <cstdlib>

#include "utils/path_text.h"

namespace utils {
namespace {

// The group and others write bits; either one lets a non-root user change the entry.
constexpr mode_t kWritableByOthers = S_IWGRP | S_IWOTH;

// A root-owned folder with the sticky bit, where users cannot rename or remove entries they do not
// own.
bool IsStickyRootFolder(const struct stat& info) {
  return S_ISDIR(info.st_mode) && info.st_uid == 0 && (info.st_mode & S_ISVTX) != 0;
}

}  // namespace

bool OnlyRootCanChange(const struct stat& info) {
  return !S_ISLNK(info.st_mode) && info.st_uid == 0 && (info.st_mode & kWritableByOthers) == 0;
}

bool OnlyRootCanChangeFolder(const std::string& folder, std::string& why) {
  // Drops a trailing delimiter, except on "/" itself, so that the text can equal what realpath
  // writes ("/opt/app/" is compared as "/opt/app").
  const std::string path = folder.size() > 1 ? ExcludeDelimiter(folder) : folder;
  char resolved[PATH_MAX];
  // Requiring the path to equal its realpath turns away relative paths, links and "." or ".."
  // parts, all in one test.
  if (path.empty() || path.front() != '/' || ::realpath(path.c_str(), resolved) == nullptr ||
      path != resolved) {
    why = "not an existing folder named without links";
    return false;
  }
  // The folder itself, then each folder above it up to "/".
  for (std::string current = path;;) {
    struct stat info {};
    // lstat, not stat, so a link standing where a folder is expected fails instead of being
    // followed.
    if (::lstat(current.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      why = "\"" + current + "\" is not a folder";
      return false;
    }
    const bool isNamedFolder = current == path;
    // The sticky-folder exception never applies to the named folder itself, only to the folders
    // above it.
    if (!OnlyRootCanChange(info) && (isNamedFolder || !IsStickyRootFolder(info))) {
      why = "\"" + current + "\" may be changed by another user than root";
      return false;
    }
    if (current == "/") return true;
    const size_t slash = current.rfind('/');
    // "/opt/app" steps to "/opt", then the slash at index 0 gives "/", which ends the walk.
    current = slash == 0 ? "/" : current.substr(0, slash);
  }
}

}  // namespace utils
