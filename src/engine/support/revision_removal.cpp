#include "engine/support/revision_removal.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/support/revision_folder.h"
#include "utils/errors.h"
#include "utils/file_change_count.h"
#include "utils/folder_delete.h"
#include "utils/path_text.h"

namespace engine {
namespace {

// Far more leftovers than any machine keeps; the bound only keeps a broken cache from spinning.
constexpr int kAsideLimit = 100000;

bool EntryExists(const std::string& path) {
  struct stat entry {};
  return ::lstat(path.c_str(), &entry) == 0;
}

}  // namespace

std::string RemoveRevisionFolder(const std::string& cache, const std::string& revisionCode) {
  const std::string folder = RevisionFolderIn(cache, revisionCode);
  const std::string bare = utils::ExcludeDelimiter(folder);
  utils::DeleteFolderTree(bare, true);
  utils::RemoveFolder(bare);
  if (!EntryExists(bare)) return "";
  utils::FileChangeScope noteChange;
  const std::string root = utils::IncludeDelimiterIfAny(cache);
  for (int n = 0; n < kAsideLimit; ++n) {
    const std::string aside = root + "~" + std::to_string(n);
    if (EntryExists(aside)) continue;
    if (::renameat2(AT_FDCWD, bare.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
      return aside + "/";
    if (errno != EEXIST)
      throw utils::IoError("Cannot move \"" + bare + "\" aside to \"" + aside +
                           "\": " + std::strerror(errno));
  }
  throw utils::IoError("No free name to move \"" + bare + "\" aside");
}

}  // namespace engine
