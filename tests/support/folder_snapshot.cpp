#include "support/folder_snapshot.h"

#include <filesystem>

#include "support/temp_dir.h"

namespace testing_support {

std::map<std::string, std::string> FolderSnapshot(const std::string& root) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> entries;
  if (!fs::exists(root)) return entries;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string relative = fs::relative(entry.path(), root).string();
    if (entry.is_symlink())
      entries[relative] = "link:" + fs::read_symlink(entry.path()).string();
    else if (entry.is_directory())
      entries[relative] = "folder";
    else
      entries[relative] = "file:" + ReadTextFile(entry.path().string());
  }
  return entries;
}

}  // namespace testing_support
