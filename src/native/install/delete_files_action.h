#pragma once

#include <string>
#include <vector>

namespace native {

class NativeThread;

// "Delete Files" (record: folder, file mask): the matching files of the folder itself, not of its
// sub-folders. Each is renamed aside like a replaced file, so a rollback puts it back; the copies
// go when rollback stops being allowed. A file that cannot be moved is passed over.
bool DeleteFilesAction(NativeThread& thread, std::vector<std::string> record);

}  // namespace native
