/*
 * Deletes folder trees and the files in folders through the walk of utils/folder_walk.h, on
 * descriptors opened relative to their parents. Each public call first refuses the protected
 * paths, compared after lexical normalising only. It then opens the start folder and hands a
 * visitor to WalkToTheEnd. TreeDeletion removes entries depth first and stops at the first
 * failure. FilesDeletion unlinks everything that is not a folder, goes on past failures and keeps
 * the outcome in its all flag.
 */
#include "utils/folder_delete.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/system_folders.h"
#include "utils/file_change_count.h"
#include "utils/file_ops.h"
#include "utils/folder_walk.h"
#include "utils/path_text.h"
#include "utils/unique_fd.h"

namespace utils {
namespace {

// Relative paths are joined to the current folder, and lexically_normal folds "." and ".." without
// following links; trailing '/' are then cut except for root, so "/home/u/./" gives "/home/u".
std::string NormalAbsolute(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p(path);
  if (p.is_relative()) p = std::filesystem::current_path(ec) / p;
  std::string text = p.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// When the home folder is unknown (empty), only the empty path and "/" are refused.
bool IsProtected(const std::string& folder) {
  if (folder.empty()) return true;
  const std::string target = NormalAbsolute(folder);
  if (target == "/") return true;
  const std::string home = platform::CurrentSystemFolders().HomeFolder();
  return !home.empty() && target == NormalAbsolute(home);
}

// Depth first; ends at the first entry that cannot be deleted (one that is gone already, taken
// by another deletion of the same tree, counts as deleted). Links are removed, never entered.
class TreeDeletion : public FolderVisitor {
 public:
  bool ShouldEnter(const WalkedFolder&, const FolderEntry& entry) override { return !entry.isLink; }
  // Returning false ends the walk at once, so the start folder stays when any entry below it
  // remains.
  bool Visit(const WalkedFolder& folder, const FolderEntry& entry, SubFolderWalk walk) override {
    if (walk == SubFolderWalk::kRefused) return false;
    // A link to a folder is unlinked as a link: it was never entered, and AT_REMOVEDIR would fail
    // on it.
    const bool realFolder = entry.isFolder && !entry.isLink;
    return ::unlinkat(folder.fd, entry.name.c_str(), realFolder ? AT_REMOVEDIR : 0) == 0 ||
           errno == ENOENT;
  }
};

// The files of a folder and, when recursive, of its real sub-folders; goes on past failures.
class FilesDeletion : public FolderVisitor {
 public:
  explicit FilesDeletion(bool recursive) : recursive_(recursive) {}
  bool all = true;

  bool ShouldEnter(const WalkedFolder&, const FolderEntry& entry) override {
    return recursive_ && !entry.isLink;
  }
  bool Visit(const WalkedFolder& folder, const FolderEntry& entry, SubFolderWalk walk) override {
    if (walk == SubFolderWalk::kRefused) all = false;
    // Real and linked folders alike are skipped here; a real one's files were handled while it was
    // walked.
    if (entry.isFolder) return true;
    ChangeFileAttributes(folder.path + entry.name, 0);
    // The unlink comes first in the expression, so it is tried even after an earlier failure.
    all = ::unlinkat(folder.fd, entry.name.c_str(), 0) == 0 && all;
    return true;
  }

 private:
  bool recursive_;
};

// A walk that reached its bound deleted part of the tree only, like any other failure.
template <typename Visitor>
bool WalkToTheEnd(int folderFd, const std::string& path, Visitor& visitor) {
  try {
    // Only kCompleted counts; an end by the visitor, a stop request or an unopened start folder
    // all give false.
    return WalkFolderTreeAt(folderFd, path, visitor) == FolderWalkEnd::kCompleted;
  } catch (const FolderWalkLimitError&) {
    return false;
  }
}

bool IsSymbolicLink(const std::string& path) {
  struct stat info {};
  // A trailing '/' would make lstat resolve the link, hence the path as ExcludeDelimiter gives it.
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
  // O_NOFOLLOW makes the open fail if the path became a link after the IsSymbolicLink check.
  UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) return;
  TreeDeletion deletion;
  if (WalkToTheEnd(fd.get(), folder, deletion)) {
    fd.Close();
    RemoveFolder(folder);
  }
  RemoveFolder(folder);
}

bool DeleteFolderFiles(const std::string& folder, bool recursive) {
  FileChangeScope noteChange;
  if (IsProtected(folder)) return false;
  // Without O_NOFOLLOW, so a folder path that is a link is followed here.
  UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return false;
  FilesDeletion deletion(recursive);
  return WalkToTheEnd(fd.get(), IncludeDelimiterIfAny(folder), deletion) && deletion.all;
}

}  // namespace utils
