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

}  // namespace native
