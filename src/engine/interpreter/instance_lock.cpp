#include "engine/interpreter/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>

namespace engine {
namespace {

bool SameFile(int fd, const std::string& path) {
  struct stat byFd {
  }, byPath{};
  return ::fstat(fd, &byFd) == 0 && ::lstat(path.c_str(), &byPath) == 0 &&
         byFd.st_dev == byPath.st_dev && byFd.st_ino == byPath.st_ino;
}

// The path of the lock this process holds, for ReleaseForExit.
struct HeldLock {
  std::mutex lock;
  std::string path;
};

HeldLock& HeldByThisProcess() {
  static auto* held = new HeldLock;  // never destroyed: a signal may come during exit
  return *held;
}

void RememberHeld(const std::string& path) {
  std::lock_guard<std::mutex> hold(HeldByThisProcess().lock);
  HeldByThisProcess().path = path;
}

}  // namespace

InstanceLock::Result InstanceLock::Acquire(const std::string& path) {
  // Held from the file's creation until it is remembered: an exit signal in between would
  // otherwise find no lock to remove and leave the file behind.
  std::lock_guard<std::mutex> creating(HeldByThisProcess().lock);
  // A few rounds cover a file that another run deletes between our open and our lock.
  for (int attempt = 0; attempt < 5; ++attempt) {
    utils::UniqueFd fd(
        ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd.valid()) {
      if (errno != EEXIST) return Result::Failed;
      fd.Reset(::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
      if (!fd.valid()) {
        if (errno == ENOENT) continue;
        return Result::Failed;
      }
    }
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) return Result::HeldByAnotherRun;
      return Result::Failed;
    }
    // The file we lock must still be the one at the path, not one a finishing run deleted.
    if (!SameFile(fd.get(), path)) continue;
    path_ = path;
    fd_ = std::move(fd);
    HeldByThisProcess().path = path;
    return Result::Acquired;
  }
  return Result::Failed;
}

void InstanceLock::Release() {
  if (!fd_.valid()) return;
  RememberHeld("");
  ::unlink(path_.c_str());
  fd_.Close();
}

void InstanceLock::ReleaseForExit() {
  std::lock_guard<std::mutex> hold(HeldByThisProcess().lock);
  if (!HeldByThisProcess().path.empty()) ::unlink(HeldByThisProcess().path.c_str());
  HeldByThisProcess().path.clear();
}

}  // namespace engine
