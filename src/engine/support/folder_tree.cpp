/*
 * Creates a folder path parent-first by recursing on the text before the last slash, recording
 * only the folders it actually made. RemoveCreatedFolders undoes such a list in reverse, and both
 * note a file change.
 */
#include "engine/support/folder_tree.h"

#include <sys/stat.h>
#include <unistd.h>

#include "utils/errors.h"
#include "utils/file_change_count.h"
#include "utils/file_ops.h"
#include "utils/path_text.h"

namespace engine {
namespace {

// Text before the last slash: "/a/b" gives "/a", "/a" gives "/", and a text without a slash comes
// back unchanged, which stops the recursion.
std::string FolderPart(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return path;
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

bool CreateFolderTree(const std::string& folder, std::vector<std::string>& created) {
  if (folder.empty()) throw utils::IoError("SCannotCreateDir");
  std::string path = utils::ExcludeDelimiter(folder);
  // Paths of two characters or fewer, such as "/" or "/a", count as existing without a check and
  // end the recursion.
  if (path.size() <= 2 || utils::IsFolder(path)) return true;
  std::string parent = FolderPart(path);
  if (parent != path && !CreateFolderTree(parent, created)) return false;
  // A failed mkdir still answers true when the folder now exists, but such a folder is not added
  // to created.
  if (::mkdir(path.c_str(), 0777) != 0) return utils::IsFolder(path);
  utils::NoteFileChange();
  created.push_back(path);
  return true;
}

void RemoveCreatedFolders(const std::vector<std::string>& created) {
  utils::FileChangeScope noteChange;
  // Reverse order removes the deepest folder first; rmdir fails on a folder that is not empty, so
  // one still holding files stays.
  for (auto it = created.rbegin(); it != created.rend(); ++it) ::rmdir(it->c_str());
}

}  // namespace engine
