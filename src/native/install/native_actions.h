#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "native/install/undo_log.h"

namespace native {

class NativeThread;

// Carries out the thread's action (Section, RecordText) with its trace lines. True when done,
// when a failure was ignored and for names it has nothing to do for; false when the user
// aborted, the thread was asked to stop or a required step failed.
bool ProcessNativeAction(NativeThread& thread);

// Runs an action with the given record on the thread as a nested action; the thread's own
// action and record are kept.
bool RunNativeActionWith(NativeThread& thread, const std::string& action,
                         const std::string& record);

// Runs "Create Folder" for the path as a nested action; the caller's action is kept.
bool NativeCreateFolder(NativeThread& thread, const std::string& path);

// The most undo records of a run of files written to the logs in one append.
inline constexpr size_t kRecordBatch = 256;

// The target folders of a run of files: each made through NativeCreateFolder when missing, the
// disk looked at only when a file's folder differs from the one before. A folder whose failure
// was ignored is not tried again, nor is any folder below it: its files cannot be placed.
class TargetFolders {
 public:
  explicit TargetFolders(NativeThread& thread) : thread_(thread) {}
  // False when the action is to stop (aborted).
  bool Ensure(const std::string& folder);
  // Whether Ensure could not make the folder (or one above it) and the failure was ignored.
  bool Failed(const std::string& folder) const;

 private:
  NativeThread& thread_;
  std::string known_;
  std::vector<std::string> failed_;  // each with a trailing "/"
};

// A free name for the file target replaces: in the product's backup folder when that lies on
// target's file system, else a hidden name beside target that every folder walk passes over.
std::string BackupNameFor(const std::string& target);

// Copies source to target, recording "Create File" first; the record goes again when the copy
// fails. A file or link in the way is renamed aside (recorded) and put back on failure; with
// failIfExists one in the way makes the copy fail instead.
bool CopyFileLogged(NativeThread& thread, const std::string& source, const std::string& target,
                    bool failIfExists);

// Renames whatever is at target aside under a free name (BackupNameFor), recorded before the rename
// (a rollback puts it back); backup stays empty when nothing was there. 0 or an errno; a folder
// in the way is EISDIR.
int PutAside(const std::string& target, std::string& backup);
// Takes a PutAside back: the file returns and its record goes.
void PutBack(const std::string& target, const std::string& backup);

// CopyFileLogged's placement: 0 or the errno of the failure, which took every step back.
int PlaceCopyOf(NativeThread& thread, const std::string& source, const std::string& target);

// Creates target, free when its record was written, as a copy of source with its mode and
// times: never over or through anything that appeared there since (that answers EEXIST). A
// link as source is followed, unless followLinks is false (it then answers ELOOP). 0 or an
// errno; a failure leaves nothing at target. copiedBytes, when given, gets the size copied.
int CopyOntoFreeTarget(NativeThread& thread, const std::string& source, const std::string& target,
                       bool followLinks, bool signedMedia, std::int64_t* copiedBytes = nullptr);

}  // namespace native
