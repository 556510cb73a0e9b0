#pragma once

#include <sys/types.h>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "utils/background_write_out.h"
#include "utils/unique_fd.h"

// The one way the runtime writes files: a file it replaces is either wholly old or wholly new,
// and a log it appends to keeps every record that was reported written.
namespace utils {

// Writes all bytes to fd, looping over EINTR and short writes. Answers false with errno set when
// a write fails (a full disk shows as ENOSPC).
bool WriteAll(int fd, std::string_view bytes);

// Replaces the file's whole content: temporary name in the same folder, write, fsync, rename
// over the target (keeping an existing target's mode and owner; newFileMode for a new one, less
// the umask), fsync of the folder. A link is followed: the file it names is replaced. An existing
// target must be a regular file this process may write. Raises IoError with a clear message on
// any failure; the old file is then untouched and no temporary file is left.
void ReplaceFileContents(const std::string& path, std::string_view bytes,
                         mode_t newFileMode = 0644);

// Starts writing the open file's data to the disk without waiting for it: a sync later waits
// only for what is left, and the disk works while the process goes on.
void StartWritingOut(int fd);

// Syncs the open files (fsync) together: every write is started first, so that one journal
// commit covers them all instead of one commit each.
// Answers the index of the first file that could not be synced (errno set), or fds.size().
size_t SyncFilesTogether(const std::vector<int>& fds);

// Files and folders written without a sync of their own, made durable together at one point:
// before whatever says that the set is complete (a marker, a redirect) is written. A sync may
// cost a journal commit of its own, so a few paths are synced one by one with their folders,
// more (or a file its owner may not read) by one sync of each file system that holds them.
//
// A file the runtime owns may also be replaced at the point (ReplaceOwnedFile with a point): it
// is written to a temporary name beside its target at once, synced with everything else at the
// point, and only then renamed over the target, so a final name never holds a half-written
// file. The renames happen in the order the files were given, in steps: Then() closes a step,
// and a later step's files are renamed only after every earlier step's renames are durable (the
// folders synced). A point that is never reached, or fails, renames nothing of what is left and
// removes those temporary files.
class SyncPoint {
 public:
  SyncPoint() = default;
  SyncPoint(const SyncPoint&) = delete;
  SyncPoint& operator=(const SyncPoint&) = delete;
  ~SyncPoint();

  // A file or folder (given without a trailing "/") whose content and entry in its folder must
  // be durable at the point. Any thread may add.
  void Add(const std::string& path);
  // A folder and everything below it (a tree moved or copied in whole).
  void AddTree(const std::string& folder);
  // The temporary file is renamed over target at the point (the writer's side of
  // ReplaceOwnedFile).
  void AddReplacement(const std::string& temporary, const std::string& target);
  // What is added from here on is renamed only after the renames before are durable.
  void Then();
  // Starts the disk writes of the files added so far on helper threads while the caller goes
  // on, so that the sync at the point finds most of them written (Reach waits for the helpers).
  void StartWrites();
  // Makes every file added since the last call, and its entry in its folder, durable, and
  // renames the replacements step by step; raises IoError naming what could not be synced (a
  // write the disk refused late) or renamed.
  void Reach();

 private:
  struct Replacement {
    std::string temporary;
    std::string target;
    size_t step = 0;
  };
  std::mutex mutex_;
  std::vector<std::string> files_;
  std::vector<Replacement> replacements_;
  size_t step_ = 0;
  BackgroundWriteOut writeOut_;
};

// As ReplaceFileContents, with the new content written by fill to the temporary file's
// descriptor (a copy, or a copy patched in place). fill raises IoError when it fails. Given a
// SyncPoint, a new file (nothing was at the path) and its folder are not synced here but added
// to it; a file that is replaced is synced here all the same.
void ReplaceFileWith(const std::string& path, const std::function<void(int fd)>& fill,
                     mode_t newFileMode = 0644, SyncPoint* later = nullptr);

// As ReplaceFileContents, for a file the runtime owns (the state file, the redirect file,
// ".par", instance.dat): a link at the path is refused with IoError, never followed, so that a
// run with administrator rights cannot be made to replace the file a planted link names; and
// the file gets exactly mode (the umask aside), an old file too, whose owner is kept. A file
// that already holds exactly these bytes with this mode is left as it is.
// Given a SyncPoint, the new content waits at its temporary name and is synced and renamed at
// the point (see SyncPoint).
void ReplaceOwnedFile(const std::string& path, std::string_view bytes, mode_t mode,
                      SyncPoint* later = nullptr);

// The folders of a file the runtime owns, below a root it trusts (the engine cache): each
// folder of the relative path folders, appended to root as it stands, is checked in turn, and
// with create made when missing (the root's own folders too), so that none of them is reached
// through a link. Answers whether they all exist; raises IoError for a link or another entry
// that is no folder among them, and when a folder cannot be made.
bool OwnedFoldersBelow(const std::string& root, const std::string& folders, bool create);

// Appends and flushes each record so it survives a crash (undo logs, trace log); writes loop
// over EINTR and short writes; raises IoError on failure. Only regular files are opened: a named
// pipe, a device or a link under the name raises instead of blocking or writing elsewhere.
class AppendWriter {
 public:
  // How far a record is flushed before Append returns.
  enum class Flush {
    kToDisk,    // fdatasync: survives a power loss (undo logs)
    kToKernel,  // write(2) only: survives a crash of this process (the trace log)
  };

  AppendWriter() = default;
  AppendWriter(AppendWriter&&) = default;
  AppendWriter& operator=(AppendWriter&&) = default;

  // What happens to records already in the file.
  enum class Existing { kKeep, kEmpty };

  // Opens (creating with mode, less the umask) the file for appending.
  void Open(const std::string& path, mode_t mode = 0644, Flush flush = Flush::kToDisk,
            Existing existing = Existing::kKeep);
  void Append(std::string_view record);
  // Closes; raises IoError when the close reports a late write error.
  void Close();
  bool IsOpen() const { return fd_.valid(); }
  const std::string& Path() const { return path_; }

 private:
  UniqueFd fd_;
  std::string path_;
  Flush flush_ = Flush::kToDisk;
};

}  // namespace utils
