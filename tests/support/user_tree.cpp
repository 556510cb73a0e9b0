#include "support/user_tree.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace testing_support {

std::map<std::string, std::string> TreeState(const std::string& root) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> entries;
  if (!fs::exists(root)) return entries;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string path = entry.path().string();
    struct stat info {};
    ::lstat(path.c_str(), &info);
    std::string state = " mode " + std::to_string(info.st_mode & 07777);
    // A folder's time moves with every name made and removed in it; a file's must not.
    if (!S_ISDIR(info.st_mode))
      state += " modified " + std::to_string(info.st_mtim.tv_sec) + "." +
               std::to_string(info.st_mtim.tv_nsec);
    if (entry.is_symlink())
      state = "link:" + fs::read_symlink(entry.path()).string() + state;
    else if (entry.is_directory())
      state = "folder" + state;
    else
      state = "file:" + ReadTextFile(path) + state;
    entries[fs::relative(entry.path(), root).string()] = state;
  }
  return entries;
}

void WriteUserFile(const std::string& path, const std::string& bytes, unsigned mode,
                   long modified) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  WriteTextFile(path, bytes);
  ::chmod(path.c_str(), mode);
  const timespec times[2] = {{modified, 0}, {modified, 123456789}};
  ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

std::map<std::string, std::string> BackupsBelow(const std::string& root) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> found;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->path().filename().string().find(".zelt-") != std::string::npos)
      found[it->path().string()] = "backup";
  return found;
}

}  // namespace testing_support
