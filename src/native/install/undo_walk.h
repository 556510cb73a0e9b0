#pragma once

#include <string>

namespace native {

class NativeThread;

// The undo walk on the engine thread. Rollback (uninstall false) walks this run's records newest
// first; a stop request does not end it. Uninstall walks every record of the product's logs,
// newest first, streaming the files; a cancel ends it. Both take the walked records out of the
// logs as they go, so a killed walk resumes where it stopped. A backup that still exists is put
// back by either. True when every record was walked. Logs that are damaged (a file missing or
// unreadable) or, in a privileged run, not root's own are not walked at all.
bool ProcessNativeUninstall(NativeThread& thread, bool uninstall);

// An undo path the walk acts on: absolute, not "/", no ".." level, no line break.
bool IsSafeUndoPath(const std::string& path);

}  // namespace native
