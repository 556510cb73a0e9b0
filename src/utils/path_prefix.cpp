/*
 * Decides whether a path lies inside a folder by whole components. Names are compared without
 * regard to case only when the file system holding the path ignores case. FileSystemIgnoresCase
 * asks pathconf where _PC_CASE_SENSITIVE exists. Otherwise it probes the nearest existing folder
 * by looking up its name with the case turned.
 */
#include "utils/path_prefix.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

#include "utils/path_text.h"
#include "utils/text_case.h"

namespace utils {
namespace {

bool StatOf(const std::string& path, struct stat& info) { return ::stat(path.c_str(), &info) == 0; }

// The nearest existing folder of the path ("/" at the latest).
std::string ExistingFolderOf(std::string path) {
  struct stat info {};
  while (!path.empty() && path != "/") {
    if (StatOf(path, info) && S_ISDIR(info.st_mode)) return path;
    path = ExcludeDelimiter(path);
    size_t slash = path.rfind('/');
    // Each pass climbs one component. A slash at position 0 keeps "/", so "/a" gives "/". A
    // relative name without "/" becomes empty, which ends the loop and answers "/".
    path = slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
  }
  return "/";
}

}  // namespace

bool FileSystemIgnoresCase(const std::string& path) {
#ifdef _PC_CASE_SENSITIVE
  long sensitive = ::pathconf(ExistingFolderOf(path).c_str(), _PC_CASE_SENSITIVE);
  // A negative answer means the query is not supported, and the probe below decides instead.
  if (sensitive >= 0) return sensitive == 0;
#endif
  // Probe: a name with letters, looked up with its case turned, finds the same object.
  std::string folder = ExcludeDelimiter(ExistingFolderOf(path));
  size_t slash = folder.rfind('/');
  std::string name = slash == std::string::npos ? folder : folder.substr(slash + 1);
  std::string turned = UpperCase(name) == name ? LowerCase(name) : UpperCase(name);
  // A folder name without letters, such as digits only or the root's empty name, counts as
  // case-sensitive.
  if (turned == name) return false;  // no letters to probe with
  struct stat original {
  }, other{};
  std::string probe = folder.substr(0, slash == std::string::npos ? 0 : slash + 1) + turned;
  // The same device and inode mean both spellings reach one object.
  return StatOf(folder, original) && StatOf(probe, other) && original.st_dev == other.st_dev &&
         original.st_ino == other.st_ino;
}

bool IsFolderOrBelow(const std::string& path, const std::string& folder) {
  // Every absolute path lies below the root.
  if (folder == "/") return !path.empty() && path[0] == '/';
  const std::string base = ExcludeDelimiter(folder);
  const std::string full = ExcludeDelimiter(path);
  if (base.empty()) return full.empty();
  if (full.size() < base.size()) return false;
  // Matching is by whole components: "/a/bc" is not below "/a/b", because the character after the
  // prefix must be "/".
  if (full.size() > base.size() && full[base.size()] != '/') return false;
  std::string_view head(full.data(), base.size());
  // Case handling follows the file system of the path, not of the folder.
  return FileSystemIgnoresCase(full) ? SameText(head, base) : head == base;
}

}  // namespace utils
