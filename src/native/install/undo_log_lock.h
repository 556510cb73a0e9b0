#pragma once

#include <string>

#include "utils/errors.h"
#include "utils/unique_fd.h"

// The exclusive lock of a product's undo logs: an advisory lock (flock) on the folder that holds
// them, so that two runs of one product never write, cut or walk the same logs at once. A run
// takes it before its first record (or its uninstall walk) and keeps it until its end; the
// kernel drops it with the process, so a killed run never blocks a later one.
namespace native {

// Another run of the product holds the lock and this run may not wait (silent, or waited too
// long); nothing was changed.
class LogsInUseError : public utils::RuntimeError {
 public:
  using utils::RuntimeError::RuntimeError;
};

class UndoLogLock {
 public:
  enum class Attempt { kHeld, kBusy, kUnlockable };
  // One attempt without waiting. kUnlockable: the folder cannot be opened or locked (missing,
  // no rights); the caller goes on without the lock, as where it cannot write the logs.
  Attempt TryHold(const std::string& folder);
  bool HoldsFor(const std::string& folder) const { return fd_.valid() && folder_ == folder; }
  void Release();

 private:
  utils::UniqueFd fd_;
  std::string folder_;
};

// Takes the lock of the folder for the running engine thread. When another run holds it, a
// silent run is refused at once; otherwise the thread waits with progress text until the lock
// is free, the user cancels, or kLogLockWait has passed. Raises LogsInUseError when refused or
// given up (a cancel leaves PELK_IsCancelled TRUE).
void HoldUndoLogLock(UndoLogLock& lock, const std::string& folder);

}  // namespace native
