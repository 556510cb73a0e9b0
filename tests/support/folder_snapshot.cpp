/*
 * Flattens a folder tree into a sorted map from relative path to a description, so that two
 * snapshots compare with ==. Both public functions share Snapshot, which adds permission bits and
 * nanosecond modification time only when asked.
 */
#include "support/folder_snapshot.h"

#include <sys/stat.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace testing_support {

namespace {

std::map<std::string, std::string> Snapshot(const std::string& root, bool modes) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> entries;
  // A missing root gives an empty map instead of the iterator throwing.
  if (!fs::exists(root)) return entries;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string relative = fs::relative(entry.path(), root).string();
    // The link test must come first, since is_directory follows links; the iterator does not
    // descend into linked folders by default, so a link is recorded only by its target.
    if (entry.is_symlink())
      entries[relative] = "link:" + fs::read_symlink(entry.path()).string();
    else if (entry.is_directory())
      entries[relative] = "folder";
    else
      entries[relative] = "file:" + ReadTextFile(entry.path().string());
    struct stat info {};
    // Only plain entries get modes and times, and lstat reads the entry itself.
    if (modes && !entry.is_symlink() && !entry.is_directory() &&
        ::lstat(entry.path().c_str(), &info) == 0)
      entries[relative] += " mode:" + std::to_string(info.st_mode & 07777) +
                           " time:" + std::to_string(info.st_mtim.tv_sec) + "." +
                           std::to_string(info.st_mtim.tv_nsec);
  }
  return entries;
}

}  // namespace

std::map<std::string, std::string> FolderSnapshot(const std::string& root) {
  return Snapshot(root, false);
}

std::map<std::string, std::string> FolderSnapshotWithModes(const std::string& root) {
  return Snapshot(root, true);
}

}  // namespace testing_support
