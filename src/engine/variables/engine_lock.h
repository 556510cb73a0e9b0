#pragma once

#include <mutex>

namespace engine {

// The one lock that guards the variable store. Recursive, so that an operation may call another
// one while holding it; taken for the length of one operation only and never across a wait or a
// UI call.
std::recursive_mutex& EngineLock();

// A hold of EngineLock() for a scope. A hold taken inside another one of the same thread counts
// up without calling the mutex: a command's line nests several (its own, the expansion's, the
// store's), and they are taken on every line. Mixes freely with plain holds of the mutex.
class EngineLockHold {
 public:
  EngineLockHold() {
    if (depth_ == 0) EngineLock().lock();
    ++depth_;
  }
  ~EngineLockHold() {
    if (--depth_ == 0) EngineLock().unlock();
  }
  EngineLockHold(const EngineLockHold&) = delete;
  EngineLockHold& operator=(const EngineLockHold&) = delete;

 private:
  static inline thread_local unsigned depth_ = 0;
};

}  // namespace engine
