#pragma once

#include <string>

#include "utils/unique_fd.h"

namespace engine {

// The single-instance lock: a file in the temporary folder, created atomically and held with an
// advisory lock for the whole run, so a file left by a crashed run is recognised as stale and
// taken over instead of blocking every later run.
class InstanceLock {
 public:
  enum class Result { Acquired, HeldByAnotherRun, Failed };

  Result Acquire(const std::string& path);
  // Deletes the file and drops the lock (only when this run holds it).
  void Release();
  bool Held() const { return fd_.valid(); }

  // For a run that ends on a signal, from any thread: deletes the file of the lock this process
  // holds, if any (the lock itself goes with the process).
  static void ReleaseForExit();

 private:
  std::string path_;
  utils::UniqueFd fd_;
};

}  // namespace engine
