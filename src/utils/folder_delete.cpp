#include "utils/folder_delete.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "platform/system_folders.h"
#include "utils/file_change_count.h"
#include "utils/file_ops.h"
#include "utils/path_text.h"
#include "utils/unique_fd.h"

namespace utils {
namespace {

std::string NormalAbsolute(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p(path);
  if (p.is_relative()) p = std::filesystem::current_path(ec) / p;
  std::string text = p.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

bool IsProtected(const std::string& folder) {
  if (folder.empty()) return true;
  const std::string target = NormalAbsolute(folder);
  if (target == "/") return true;
  const std::string home = platform::CurrentSystemFolders().HomeFolder();
  return !home.empty() && target == NormalAbsolute(home);
}

// The entry names of an open folder, "." and ".." left out. Read in full before anything is
// deleted, since removing entries while reading a folder is not well defined.
std::vector<std::string> EntryNames(int folderFd) {
  std::vector<std::string> names;
  DIR* dir = ::fdopendir(::dup(folderFd));
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

bool IsRealFolderAt(int folderFd, const std::string& name) {
  struct stat info {};
  return ::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISDIR(info.st_mode);
}

// A folder, or a link to one.
bool IsFolderAt(int folderFd, const std::string& name) {
  struct stat info {};
  return ::fstatat(folderFd, name.c_str(), &info, 0) == 0 && S_ISDIR(info.st_mode);
}

// Depth first; false at the first entry that could not be deleted.
bool DeleteContents(int folderFd) {
  for (const std::string& name : EntryNames(folderFd)) {
    if (IsRealFolderAt(folderFd, name)) {
      UniqueFd sub(
          ::openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (!sub.valid() || !DeleteContents(sub.get())) return false;
      if (::unlinkat(folderFd, name.c_str(), AT_REMOVEDIR) != 0) return false;
    } else if (::unlinkat(folderFd, name.c_str(), 0) != 0) {
      return false;
    }
  }
  return true;
}

bool DeleteFilesIn(int folderFd, const std::string& folderPath, bool recursive) {
  bool all = true;
  for (const std::string& name : EntryNames(folderFd)) {
    if (IsFolderAt(folderFd, name)) {
      if (!recursive || !IsRealFolderAt(folderFd, name)) continue;
      UniqueFd sub(
          ::openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      all = sub.valid() && DeleteFilesIn(sub.get(), folderPath + name + "/", true) && all;
      continue;
    }
    ChangeFileAttributes(folderPath + name, 0);
    all = ::unlinkat(folderFd, name.c_str(), 0) == 0 && all;
  }
  return all;
}

bool IsSymbolicLink(const std::string& path) {
  struct stat info {};
  return ::lstat(ExcludeDelimiter(path).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

}  // namespace

bool IsProtectedFolder(const std::string& folder) { return IsProtected(folder); }

bool RemoveFolder(const std::string& folder) {
  FileChangeScope noteChange;
  return ::rmdir(folder.c_str()) == 0;
}

void DeleteFolderTree(const std::string& folder, bool wholeTree) {
  FileChangeScope noteChange;
  if (IsProtected(folder)) return;
  if (IsSymbolicLink(folder)) {
    if (wholeTree) ::unlink(ExcludeDelimiter(folder).c_str());
    return;
  }
  if (!wholeTree) {
    DeleteFolderFiles(folder, false);
    return;
  }
  UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) return;
  if (DeleteContents(fd.get())) {
    fd.Close();
    RemoveFolder(folder);
  }
  RemoveFolder(folder);
}

bool DeleteFolderFiles(const std::string& folder, bool recursive) {
  FileChangeScope noteChange;
  if (IsProtected(folder)) return false;
  UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return false;
  return DeleteFilesIn(fd.get(), IncludeDelimiterIfAny(folder), recursive);
}

}  // namespace utils
