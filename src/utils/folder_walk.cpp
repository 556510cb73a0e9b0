#include "utils/folder_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <utility>

#include "utils/backup_names.h"
#include "utils/unique_fd.h"

namespace utils {
namespace {

using FolderId = std::pair<dev_t, ino_t>;

struct Frame {
  UniqueFd fd;
  int borrowedFd = -1;  // the caller's start folder
  FolderId id;
  std::string path;
  std::vector<FolderEntry> entries;
  std::size_t depth = 0;
  std::size_t next = 0;    // the entry being walked or visited
  bool childOpen = false;  // entries[next] is being walked
  int Fd() const { return fd.valid() ? fd.get() : borrowedFd; }
};

// Whether the entry is a folder, following a link; decided from the listing where it can be.
void Classify(int folderFd, const dirent& item, FolderEntry& entry) {
  if (item.d_type == DT_DIR) {
    entry.isFolder = true;
    return;
  }
  if (item.d_type != DT_LNK && item.d_type != DT_UNKNOWN) return;
  struct stat info {};
  if (item.d_type == DT_UNKNOWN) {
    if (::fstatat(folderFd, item.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) return;
    entry.isLink = S_ISLNK(info.st_mode);
    if (!entry.isLink) {
      entry.isFolder = S_ISDIR(info.st_mode);
      return;
    }
  } else {
    entry.isLink = true;
  }
  entry.isFolder = ::fstatat(folderFd, item.d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
}

// The entries of an open folder, "." and ".." left out; read in full before the visitor acts,
// since changing a folder while it is read is not well defined.
std::vector<FolderEntry> ReadEntries(int folderFd) {
  std::vector<FolderEntry> entries;
  const int copy = ::dup(folderFd);  // closedir closes it; the walk keeps folderFd
  if (copy < 0) return entries;
  DIR* dir = ::fdopendir(copy);
  if (!dir) {
    ::close(copy);
    return entries;
  }
  ::rewinddir(dir);
  while (const dirent* item = ::readdir(dir)) {
    FolderEntry entry;
    entry.name = item->d_name;
    if (entry.name == "." || entry.name == "..") continue;
    if (IsInPlaceBackupName(entry.name)) continue;  // a put-aside file waiting for its run's end
    Classify(folderFd, *item, entry);
    entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  return entries;
}

bool IdOf(int fd, FolderId& id) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  id = {info.st_dev, info.st_ino};
  return true;
}

class Walk {
 public:
  Walk(FolderVisitor& visitor, const FolderWalkOptions& options)
      : visitor_(visitor), options_(options) {}

  FolderWalkEnd Run(Frame start) {
    if (StopAsked()) return FolderWalkEnd::kStopRequested;
    ++entered_;
    if (!IdOf(start.Fd(), start.id)) return FolderWalkEnd::kStartNotOpened;
    if (!Push(std::move(start))) return FolderWalkEnd::kEndedByVisitor;
    while (!path_.empty()) {
      Frame& top = path_.back();
      const WalkedFolder folder = View(top);
      if (top.childOpen) {  // back from the walk of entries[next]
        top.childOpen = false;
        if (!visitor_.Visit(folder, top.entries[top.next++], SubFolderWalk::kWalked))
          return FolderWalkEnd::kEndedByVisitor;
        continue;
      }
      if (top.next == top.entries.size()) {
        if (!visitor_.Left(folder)) return FolderWalkEnd::kEndedByVisitor;
        path_.pop_back();
        continue;
      }
      const FolderEntry& entry = top.entries[top.next];
      if (!entry.isFolder || !visitor_.ShouldEnter(folder, entry)) {
        ++top.next;
        if (!visitor_.Visit(folder, entry, SubFolderWalk::kNotEntered))
          return FolderWalkEnd::kEndedByVisitor;
        continue;
      }
      if (StopAsked()) return FolderWalkEnd::kStopRequested;
      Frame child;
      if (!OpenChild(top, entry, child)) {
        ++top.next;
        if (!visitor_.Visit(folder, entry, SubFolderWalk::kRefused))
          return FolderWalkEnd::kEndedByVisitor;
        continue;
      }
      CountEntered();
      top.childOpen = true;
      if (!Push(std::move(child))) return FolderWalkEnd::kEndedByVisitor;
    }
    return FolderWalkEnd::kCompleted;
  }

 private:
  static WalkedFolder View(const Frame& frame) {
    return WalkedFolder{frame.Fd(), frame.path, frame.entries, frame.depth};
  }

  bool StopAsked() const { return options_.stopRequested && options_.stopRequested(); }

  // A folder is about to be entered.
  void CountEntered() {
    if (entered_ >= options_.folderLimit)
      throw FolderWalkLimitError("The walk of the folder \"" + path_.front().path +
                                 "\" stopped: it would enter more than " +
                                 std::to_string(options_.folderLimit) + " folders");
    ++entered_;
  }

  // Opens entry below parent, following it only when it is a link (which the visitor asked
  // for); refuses a folder that is already on the current path.
  bool OpenChild(const Frame& parent, const FolderEntry& entry, Frame& child) const {
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (entry.isLink ? 0 : O_NOFOLLOW);
    child.fd.Reset(::openat(parent.Fd(), entry.name.c_str(), flags));
    if (!child.fd.valid() || !IdOf(child.fd.get(), child.id)) return false;
    const bool onPath = std::any_of(path_.begin(), path_.end(),
                                    [&](const Frame& frame) { return frame.id == child.id; });
    if (onPath) return false;
    child.path = parent.path + entry.name + "/";
    return true;
  }

  bool Push(Frame frame) {
    frame.entries = ReadEntries(frame.Fd());
    frame.depth = path_.size();
    path_.push_back(std::move(frame));
    return visitor_.Entered(View(path_.back()));
  }

  FolderVisitor& visitor_;
  const FolderWalkOptions& options_;
  std::deque<Frame> path_;  // the start folder first; a deque keeps the frames in place
  std::size_t entered_ = 0;
};

std::string StartPath(const std::string& path) {
  return path.empty() || path.back() == '/' ? path : path + "/";
}

}  // namespace

FolderWalkEnd WalkFolderTree(const std::string& path, FolderVisitor& visitor,
                             const FolderWalkOptions& options) {
  UniqueFd fd(::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return FolderWalkEnd::kStartNotOpened;
  Frame start;
  start.fd = std::move(fd);
  start.path = StartPath(path);
  return Walk(visitor, options).Run(std::move(start));
}

FolderWalkEnd WalkFolderTreeAt(int folderFd, const std::string& path, FolderVisitor& visitor,
                               const FolderWalkOptions& options) {
  Frame start;
  start.borrowedFd = folderFd;
  start.path = StartPath(path);
  return Walk(visitor, options).Run(std::move(start));
}

}  // namespace utils
