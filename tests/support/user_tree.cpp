/*
 * Lays out user files with a fixed mode and fixed times, and lists the entries that the engine's
 * backup naming marks below a tree.
 */
#include "support/user_tree.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace testing_support {

void WriteUserFile(const std::string& path, const std::string& bytes, unsigned mode,
                   long modified) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  WriteTextFile(path, bytes);
  ::chmod(path.c_str(), mode);
  // times[0] is the access time and times[1] the modification time. For example, modified 1000
  // gives access 1000.0 and modification 1000.123456789.
  const timespec times[2] = {{modified, 0}, {modified, 123456789}};
  ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

std::map<std::string, std::string> BackupsBelow(const std::string& root) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> found;
  std::error_code ec;
  // An error ends the walk and returns what was found so far; a missing root gives an empty map.
  for (auto it = fs::recursive_directory_iterator(root, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (const std::string name = it->path().filename().string();
        name.find(".zelt-") != std::string::npos ||
        (name.size() > 8 && name.compare(name.size() - 8, 8, ".backups") == 0))
      found[it->path().string()] = "backup";
  return found;
}

}  // namespace testing_support
