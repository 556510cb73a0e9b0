#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "utils/errors.h"

// The one walk over folder trees. Every recursive walk of the runtime (searches, listings,
// deletions, copies) goes through WalkFolderTree, so all of them keep the same rules:
// - a folder whose (device, inode) is already on the current path is never entered, so a link
//   or a bind mount back to an ancestor cannot make a walk loop;
// - a walk enters at most FolderWalkOptions::folderLimit folders in all, and one more raises
//   FolderWalkLimitError: links can make a tree without any loop look exponentially large
//   (two links to the next level on every level double the paths with each level);
// - a stop request is looked at before each folder is entered;
// - a hidden backup of the install engine (utils/backup_names.h) is never an entry;
// - it does not recurse: depth costs heap, never stack. Each folder on the current path holds
//   one open descriptor, opened relative to its parent's (so a folder swapped for a link while
//   the walk runs is not followed unless links are followed).
namespace utils {

// Folders one walk may enter; about the folders of a whole system disk.
inline constexpr std::size_t kFolderWalkLimit = 1000000;

// The walk entered folderLimit folders and was about to enter one more.
class FolderWalkLimitError : public IoError {
 public:
  using IoError::IoError;
};

struct FolderEntry {
  std::string name;
  bool isLink = false;    // the entry itself is a symbolic link
  bool isFolder = false;  // a folder, after following a link (a dangling link is none)
};

// A folder of the walk as its visitor sees it; valid during the call only.
struct WalkedFolder {
  int fd;                                   // the open folder, for *at() calls
  const std::string& path;                  // as reached from the start; ends with "/" unless empty
  const std::vector<FolderEntry>& entries;  // read in full, in listing order, before any call
  std::size_t depth;                        // 0 for the start folder
};

// What became of a sub-folder entry the visitor wanted to enter.
enum class SubFolderWalk {
  kNotEntered,  // not a folder, or the visitor did not want to enter it
  kWalked,      // entered, and its whole walk is over
  kRefused,     // it could not be opened, or it is already on the current path
};

// The calls of a walk, all on the walking thread. Answering false ends the whole walk.
class FolderVisitor {
 public:
  virtual ~FolderVisitor() = default;
  // A folder was entered; its entries are read, none visited yet.
  virtual bool Entered(const WalkedFolder&) { return true; }
  // Whether to walk into this folder entry now, before it is visited.
  virtual bool ShouldEnter(const WalkedFolder&, const FolderEntry&) { return false; }
  // Every entry in order; for an entered one after its own walk.
  virtual bool Visit(const WalkedFolder&, const FolderEntry&, SubFolderWalk) { return true; }
  // After the folder's last entry.
  virtual bool Left(const WalkedFolder&) { return true; }
};

struct FolderWalkOptions {
  std::size_t folderLimit = kFolderWalkLimit;
  std::function<bool()> stopRequested;  // may be empty
};

enum class FolderWalkEnd {
  kCompleted,
  kEndedByVisitor,
  kStopRequested,
  kStartNotOpened,  // the start folder does not exist or cannot be read
};

// Walks the tree below the folder at `path` (a link there is followed; empty means the current
// folder). `path` is what the visitor's paths start with: a "/" is added unless it is empty.
// Raises FolderWalkLimitError when the bound is reached.
FolderWalkEnd WalkFolderTree(const std::string& path, FolderVisitor& visitor,
                             const FolderWalkOptions& options = {});

// The same from a folder the caller opened (not taken over; its path as above).
FolderWalkEnd WalkFolderTreeAt(int folderFd, const std::string& path, FolderVisitor& visitor,
                               const FolderWalkOptions& options = {});

}  // namespace utils
