#include "engine/support/revision_removal.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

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

bool IsAsideName(const char* name) {
  if (name[0] != '~' || name[1] == '\0') return false;
  for (const char* c = name + 1; *c != '\0'; ++c)
    if (*c < '0' || *c > '9') return false;
  return true;
}

void DeleteWhole(const std::string& bare) {
  utils::DeleteFolderTree(bare, true);
  utils::RemoveFolder(bare);
}

// The "~n" folders of earlier removes: one that could not be emptied then, or one whose removal
// was killed. Only real folders of this user are touched; what still cannot go stays.
void RemoveLeftAsideFolders(const std::string& root) {
  DIR* dir = ::opendir(root.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> aside;
  while (const dirent* entry = ::readdir(dir))
    if (IsAsideName(entry->d_name)) aside.push_back(root + entry->d_name);
  ::closedir(dir);
  for (const std::string& folder : aside) {
    struct stat info {};
    if (::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid())
      DeleteWhole(folder);
  }
}

// Renames the folder to the first free "~n" of root (never over an existing entry); answers the
// new name, or empty when the rename is not possible for another reason than taken names.
std::string MoveAside(const std::string& bare, const std::string& root) {
  for (int n = 0; n < kAsideLimit; ++n) {
    const std::string aside = root + "~" + std::to_string(n);
    if (EntryExists(aside)) continue;
    if (::renameat2(AT_FDCWD, bare.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
      return aside;
    if (errno != EEXIST) return "";
  }
  throw utils::IoError("No free name to move \"" + bare + "\" aside");
}

}  // namespace

std::string RemoveRevisionFolder(const std::string& cache, const std::string& revisionCode) {
  const std::string folder = RevisionFolderIn(cache, revisionCode);
  const std::string bare = utils::ExcludeDelimiter(folder);
  const std::string root = utils::IncludeDelimiterIfAny(cache);
  RemoveLeftAsideFolders(root);
  if (!EntryExists(bare)) return "";
  utils::FileChangeScope noteChange;
  // Out of the way in one rename before anything is deleted: a remove killed while it deletes
  // leaves a "~n" folder for a later remove, never a half-deleted revision that every later run
  // of the product stumbles on.
  const std::string aside = MoveAside(bare, root);
  if (!aside.empty()) {
    DeleteWhole(aside);
    return EntryExists(aside) ? aside + "/" : "";
  }
  const int renameError = errno;
  DeleteWhole(bare);
  if (!EntryExists(bare)) return "";
  throw utils::IoError("Cannot move \"" + bare + "\" aside to \"" + root +
                       "~n\": " + std::strerror(renameError));
}

}  // namespace engine
