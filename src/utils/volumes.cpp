/*
 * Answers a volume's free and total bytes with statvfs, first climbing from a path to its nearest
 * existing folder.
 */
#include "utils/volumes.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include "utils/file_ops.h"
#include "utils/path_text.h"
#include "utils/text_case.h"

namespace utils {
namespace {

std::string ParentFolder(const std::string& path) {
  const std::string trimmed = ExcludeDelimiter(path);
  const size_t slash = trimmed.rfind('/');
  if (slash == std::string::npos) return "";
  // Example: "/opt/acme" gives "/opt", "/opt" gives "/", and a name without "/" gives the empty
  // text.
  return slash == 0 ? "/" : trimmed.substr(0, slash);
}

// The nearest existing folder at or above path, "//" folded first.
std::string ExistingFolderOf(std::string path) {
  while (path.find("//") != std::string::npos) path = ReplaceAll(path, "//", "/");
  while (!IsFolder(path)) {
    const std::string parent = ParentFolder(path);
    // The climb stops when a path is its own parent, as "/" is.
    if (parent == path) break;
    path = parent;
  }
  return path;
}

bool VolumeOf(const std::string& path, struct statvfs& info) {
  const std::string folder = ExistingFolderOf(path);
  // An empty folder means no existing one was found, so statvfs is not tried.
  return !folder.empty() && ::statvfs(folder.c_str(), &info) == 0;
}

}  // namespace

std::int64_t DiskFreeBytes(const std::string& path) {
  struct statvfs info {};
  if (!VolumeOf(path, info)) return -1;
  // What an ordinary user may still write, as installers care about.
  return static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize);
}

std::int64_t DiskTotalBytes(const std::string& path) {
  struct statvfs info {};
  if (!VolumeOf(path, info)) return -1;
  // f_blocks times f_frsize counts every block of the volume, reserved ones included, whereas
  // DiskFreeBytes counts only what is available to ordinary users.
  return static_cast<std::int64_t>(info.f_blocks) * static_cast<std::int64_t>(info.f_frsize);
}

}  // namespace utils
