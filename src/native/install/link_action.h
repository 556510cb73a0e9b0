#pragma once

#include <string>
#include <vector>

namespace native {

class NativeThread;

// "Create Link": a symbolic or hard link at the link path (fields: link path, link target,
// "TRUE" for symbolic, -, "TRUE" to record nothing when a file is already at the link path).
// Whatever is at the link path is put aside for a rollback; a folder there is not replaced.
bool CreateLinkAction(NativeThread& thread, const std::vector<std::string>& record);

}  // namespace native
