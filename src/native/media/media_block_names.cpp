/*
 * Checks media block names from the setup database. A block's folder is emptied or removed only
 * after lstat and canonical paths confirm it is a real folder strictly inside the data folder.
 */
#include "native/media/media_block_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "utils/errors.h"
#include "utils/folder_delete.h"
#include "utils/path_text.h"

namespace native {
namespace {

namespace fs = std::filesystem;

// The media folder, when it is a real folder (not a link) strictly inside the data folder.
bool IsInsideDataFolder(const std::string& dataFolder, const std::string& mediaFolder) {
  struct stat info {};
  // The trailing delimiter is dropped because lstat on "link/" would follow the link.
  if (::lstat(utils::ExcludeDelimiter(mediaFolder).c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    return false;
  std::error_code error;
  const fs::path data = fs::canonical(dataFolder, error);
  if (error) return false;
  const fs::path media = fs::canonical(mediaFolder, error);
  // A name such as "./" passes the name check but resolves to the data folder itself, which is
  // refused here.
  if (error || media == data) return false;
  const std::string prefix = data.string() == "/" ? "/" : data.string() + "/";
  return media.string().rfind(prefix, 0) == 0;
}

}  // namespace

bool IsContainedRelativePath(const std::string& path) {
  if (path.empty() || path[0] == '/') return false;
  std::size_t start = 0;
  // The bound includes a trailing empty segment; for "a/..", the segments "a" and then ".." are
  // checked, and the second refuses the path.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

void CheckMediaBlockName(const std::string& blockName) {
  if (!IsContainedRelativePath(blockName))
    throw utils::RuntimeError("\"" + blockName + "\" is not a valid media block name");
}

std::string MediaFolderOf(const std::string& dataFolder, const std::string& blockName) {
  CheckMediaBlockName(blockName);
  return dataFolder + blockName;
}

void EmptyMediaFolder(const std::string& dataFolder, const std::string& blockName) {
  const std::string media = MediaFolderOf(dataFolder, blockName);
  if (!IsInsideDataFolder(dataFolder, media)) return;
  // Each pass lists the folder again; a pass that finds it empty stops, and whatever is left after
  // three passes stays.
  for (int pass = 0; pass < 3; ++pass) {
    std::error_code error;
    bool left = false;
    for (fs::directory_iterator it(media, error), end; !error && it != end; it.increment(error)) {
      const std::string entry = it->path();
      // is_directory follows links, so the symlink check makes a link to a folder be unlinked,
      // never deleted through.
      if (it->is_directory(error) && !it->is_symlink(error))
        utils::DeleteFolderTree(entry, true);
      else
        ::unlink(entry.c_str());
      left = true;
    }
    if (!left) return;
  }
}

void RemoveMediaFolder(const std::string& dataFolder, const std::string& blockName) {
  EmptyMediaFolder(dataFolder, blockName);
  const std::string media = MediaFolderOf(dataFolder, blockName);
  if (IsInsideDataFolder(dataFolder, media)) utils::RemoveFolder(utils::ExcludeDelimiter(media));
}

}  // namespace native
