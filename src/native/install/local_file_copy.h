#pragma once

#include <string>
#include <vector>

namespace native {

class NativeThread;

// "Copy/Move Local Files": the files of the source folder matching the mask (and of its
// sub-folders when asked) copied or moved to the target folder, keeping their relative folders.
// A copy keeps bytes, modes and link texts; a move works across file systems. Whatever is in a
// target's way is put aside for a rollback. Fields: source folder, mask, target folder,
// "copy|no-follow" flags, include sub-folders, new name.
bool CopyMoveLocalFiles(NativeThread& thread, const std::vector<std::string>& record);

// Moves source (a file or link, as a link) to target: a rename, across file systems a copy with
// its modes and then the source's deletion. 0 or an errno; what is at target is replaced.
int MoveOneFile(const std::string& source, const std::string& target);

}  // namespace native
