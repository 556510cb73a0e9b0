/*
 * Keeps one setup run at a time changing a product's undo logs, through an exclusive flock on the
 * logs' folder held by an open descriptor until Release. TryHold takes the lock without waiting
 * and checks that the locked descriptor is still the folder the path names. HoldUndoLogLock waits
 * on a busy folder: it logs the wait, fails at once in silent mode, and otherwise polls with
 * progress shown until freed, cancelled or timed out.
 */
#include "native/install/undo_log_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>

#include "engine/engine_globals.h"
#include "engine/hosts/progress_display.h"
#include "engine/support/trace_log.h"
#include "native/install/native_thread.h"
#include "utils/path_text.h"

namespace native {
namespace {

// Long enough for any run that still works; the lock of one that hangs is given up on.
constexpr std::chrono::minutes kLogLockWait{10};
constexpr std::chrono::milliseconds kLogLockPoll{250};
constexpr int kReplacedFolderTries = 8;

bool SameFolder(int fd, const std::string& folder) {
  struct stat held {
  }, named{};
  return ::fstat(fd, &held) == 0 && ::stat(folder.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

UndoLogLock::Attempt UndoLogLock::TryHold(const std::string& folder) {
  if (HoldsFor(folder)) return Attempt::kHeld;
  // Any lock held for another folder is dropped first, so a failed attempt leaves nothing held.
  Release();
  // A folder removed or replaced while it was locked (a remove of the product) is locked anew.
  for (int i = 0; i < kReplacedFolderTries; ++i) {
    utils::UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) return Attempt::kUnlockable;
    // Non-blocking: a lock held elsewhere answers kBusy at once; any other flock failure makes the
    // folder kUnlockable.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
      return errno == EWOULDBLOCK ? Attempt::kBusy : Attempt::kUnlockable;
    // The lock sits on what was opened; when the path now names another folder, the descriptor
    // closes with its lock and the path is opened again.
    if (!SameFolder(fd.get(), folder)) continue;
    fd_ = std::move(fd);
    folder_ = folder;
    return Attempt::kHeld;
  }
  return Attempt::kUnlockable;
}

void UndoLogLock::Release() {
  fd_.Reset();
  folder_.clear();
}

void HoldUndoLogLock(UndoLogLock& lock, const std::string& folder) {
  UndoLogLock::Attempt attempt = lock.TryHold(folder);
  // Only kBusy waits: a held or unlockable folder returns at once, in the latter case without any
  // lock held.
  if (attempt != UndoLogLock::Attempt::kBusy) return;
  const std::string busy = "Another run of this setup is changing the product; its undo logs at " +
                           utils::ExcludeDelimiter(folder) + " are in use.";
  engine::WriteSetupLog("      < " + busy + " >");
  if (engine::Globals().silentMode) throw LogsInUseError(busy);
  const std::shared_ptr<NativeThread> thread = Native().Thread;
  const auto deadline = std::chrono::steady_clock::now() + kLogLockWait;
  // Polls every kLogLockPoll until the lock is no longer busy, the native thread is stopped, or
  // kLogLockWait has passed.
  while (attempt == UndoLogLock::Attempt::kBusy) {
    engine::ReportThreadProgress("Waiting for another run of this setup to finish", -1, 0, 0);
    const bool stopped = thread ? !thread->StopAwareSleep(kLogLockPoll) : false;
    if (stopped) throw utils::RuntimeError("Cancelled while another run of this setup was working");
    if (std::chrono::steady_clock::now() > deadline)
      throw LogsInUseError(busy + " Given up after " + std::to_string(kLogLockWait.count()) +
                           " minutes.");
    attempt = lock.TryHold(folder);
  }
  engine::WriteSetupLog("      < The other run has ended >");
}

}  // namespace native
