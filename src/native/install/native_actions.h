#pragma once

#include <string>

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

// A free name beside the target for the file it replaces.
std::string BackupNameFor(const std::string& target);

// Copies source to target, recording "Create File" first; the record goes again when the copy
// fails. A file or link in the way is renamed aside (recorded) and put back on failure; with
// failIfExists one in the way makes the copy fail instead.
bool CopyFileLogged(NativeThread& thread, const std::string& source, const std::string& target,
                    bool failIfExists);

// Renames whatever is at target aside under a free name beside it, recorded before the rename
// (a rollback puts it back); backup stays empty when nothing was there. 0 or an errno; a folder
// in the way is EISDIR.
int PutAside(const std::string& target, std::string& backup);
// Takes a PutAside back: the file returns and its record goes.
void PutBack(const std::string& target, const std::string& backup);

// CopyFileLogged's placement: 0 or the errno of the failure, which took every step back.
int PlaceCopyOf(NativeThread& thread, const std::string& source, const std::string& target);

}  // namespace native
