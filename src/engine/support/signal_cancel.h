#pragma once

#include <cstdint>

// An exit signal (SIGINT, SIGTERM, SIGHUP) that arrives while the run's changes can still be
// rolled back is the user's cancel: the engine stops at the next file, the run's changes are
// rolled back, and the run ends with the signal's exit code. The signal thread takes the signal;
// the main thread, which alone runs the script and the rollback, reacts at its next wait or
// line. Outside that window a signal ends the run at once, as it always did.
namespace engine {

// Main thread (the native engine): whether this run has changes a rollback would take back,
// from the start of its first changing action until they are committed or rolled back.
void SetSignalRollbackWindow(bool open);

// Signal thread: answers whether the run takes the signal as its cancel (the window is open).
// Then the signal is remembered, PELK_IsCancelled set to TRUE and the main thread woken. Only the
// first signal is taken.
bool TakeSignalAsCancel(int signal);

// The signal taken as the run's cancel; 0 for none. Any thread.
int CancelSignal();

// A cancel that shows no box: a silent run, or a cancel by a signal (nobody is there to answer).
// Main thread.
bool CancelIsQuiet();

// Counts steps of a signal's cancel (the stop, each step of the rollback, its end): the signal
// thread ends the run at once when the count stands still for too long. Any thread.
void NoteCancelProgress();
std::uint64_t CancelProgress();

}  // namespace engine
