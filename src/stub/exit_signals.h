#pragma once

#include <string>

namespace stub {

// Makes SIGINT, SIGTERM and SIGHUP end a run cleanly: the children it runs are asked to end
// (SIGTERM, and SIGKILL for those still running after the grace of utils::EndRunningChildren),
// the folders of utils::ScopedExitCleanUpFolder, its support folder (with the payload) and the
// database copy are removed, the instance lock
// file is deleted, and the process exits with 128 plus the signal's number (130, 143, 129). The
// signals are taken by a thread of their own, so the clean-up is ordinary code. While the run's
// changes can still be rolled back the first signal is its cancel instead (engine/support/
// signal_cancel.h): the run rolls back and ends with the same code, unless a second signal comes
// or the cancel stands still for 5 s; then the clean-up above ends it at once. Call once, on the
// main thread, before any other thread exists: every later thread inherits the blocked signals.
void EndRunOnExitSignals();

// Called where the run ends on its own: when an exit signal's clean-up has begun (the run may
// end because that clean-up ended its child), waits for it, so the process always ends with the
// signal's exit code and never removes or finalises what the clean-up still uses.
void WaitIfEndingOnSignal();

// The support folder that the clean-up removes; empty for none.
void SetSupportFolderForCleanUp(const std::string& folder);

// A file that the clean-up deletes (the database copy while it exists); empty for none.
void SetFileForCleanUp(const std::string& file);

}  // namespace stub
