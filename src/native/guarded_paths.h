#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <string_view>

#include "utils/unique_fd.h"

// The engine's calls on the file system where it installs and takes back. A path is opened
// level by level from its start ("/"), each level without following a link, so that nothing
// another user can change steers a call elsewhere: a directory link on the way is followed only
// where nobody but this process's user or root could have made it (in a folder only they may
// change, or in a sticky folder when they own the link); any other link fails the call with
// ELOOP and its reason goes to the trace. A root run thus never writes or deletes through a
// link a user planted in the user's folders, while a user's own run still installs into a
// folder that is a link the user made.
namespace native {

// The folder that holds a path's last level, opened, and that level's name.
struct GuardedEntry {
  utils::UniqueFd folder;  // an O_PATH descriptor: for the *at calls and fstat
  std::string name;
};

// Opens the folder part of path as above; with createMissing every missing folder is made
// (mode 0755, less the umask). With followLast a link at the last level is resolved as well
// (under the same rule), so that entry names what is not a link. 0 or an errno.
int OpenGuardedParent(const std::string& path, GuardedEntry& entry, bool createMissing = false,
                      bool followLast = false);

// Opens the folder itself, every level under the rule (an O_PATH descriptor). 0 or an errno.
int OpenGuardedFolder(const std::string& folder, utils::UniqueFd& fd);

// The calls, each on the entry OpenGuardedParent opens; 0 or an errno.
int GuardedLstat(const std::string& path, struct stat& info);
int GuardedUnlink(const std::string& path);
int GuardedRemoveFolder(const std::string& path);  // an empty folder
int GuardedRename(const std::string& from, const std::string& to);
int GuardedSymlink(const std::string& text, const std::string& path);
int GuardedHardLink(const std::string& existing, const std::string& path);
// Every missing level of the folder is made, none through a link that is not followed.
int GuardedMakeFolders(const std::string& folder);
// Creates a new file (O_CREAT|O_EXCL|O_NOFOLLOW added to flags).
int GuardedCreateFile(const std::string& path, int flags, mode_t mode, utils::UniqueFd& fd);

// A regular file's whole content (a link at its name resolved under the rule); IoError when it
// cannot be read. missing is set (and the text empty) when nothing is there.
std::string GuardedReadFile(const std::string& path, bool& missing);
// Replaces the file's whole content as utils::ReplaceFileContents does (temporary name beside
// it, sync, rename, sync of the folder; an old file keeps its mode and owner), in the folder
// opened as above; a link at its name is resolved under the rule. With exactMode, as for a file
// the runtime generates, a link at its name is refused and the file gets exactly newMode. IoError
// when it fails.
void GuardedReplaceFile(const std::string& path, std::string_view bytes, mode_t newMode = 0644,
                        bool exactMode = false);
// Copies the regular file at from (read as GuardedReadFile does) to a new file at to (never over
// anything) with its modification time and its mode, or mode when given (not negative); IoError
// when it fails, nothing left at to.
void GuardedCopyNewFile(const std::string& from, const std::string& to, int mode = -1);

}  // namespace native
