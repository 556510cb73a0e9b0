#pragma once

#include <atomic>

namespace engine {

// The one lock that guards the variable store. Recursive, so that an operation may call another
// one while holding it; taken for the length of one operation only and never across a wait or a
// UI call.
//
// A hold taken inside another one of the same thread counts up without touching the lock word:
// a command's line nests several (its own, the expansion's, the store's), and they are taken on
// every line. The outermost hold takes a lock word of three states (free, held, held with
// threads waiting): one compare-and-swap when free, a futex wait (atomic wait) when not.
class EngineMutex {
 public:
  EngineMutex(const EngineMutex&) = delete;
  EngineMutex& operator=(const EngineMutex&) = delete;

  void lock() {
    if (depth_ == 0) Acquire();
    ++depth_;
  }
  bool try_lock() {
    if (depth_ == 0) {
      int free = kFree;
      if (!state_.compare_exchange_strong(free, kHeld, std::memory_order_acquire)) return false;
    }
    ++depth_;
    return true;
  }
  void unlock() {
    if (--depth_ != 0) return;
    if (state_.exchange(kFree, std::memory_order_release) == kContended) state_.notify_one();
  }

 private:
  // One object only (EngineLock()): the count of holds is per thread, not per object.
  friend EngineMutex& EngineLock();
  constexpr EngineMutex() = default;

  static constexpr int kFree = 0, kHeld = 1, kContended = 2;

  void Acquire() {
    int free = kFree;
    if (state_.compare_exchange_strong(free, kHeld, std::memory_order_acquire)) return;
    // Marked contended before each wait, so the holder's unlock wakes a waiter; a thread that
    // takes it this way keeps the mark (it may wake one waiter too many, never one too few).
    while (state_.exchange(kContended, std::memory_order_acquire) != kFree)
      state_.wait(kContended, std::memory_order_relaxed);
  }

  std::atomic<int> state_{kFree};
  static inline thread_local unsigned depth_ = 0;  // this thread's holds (one EngineMutex only)
};

// Made before any thread exists (constant-initialised): no first-use race.
inline EngineMutex& EngineLock() {
  static constinit EngineMutex lock;
  return lock;
}

// A hold of EngineLock() for a scope.
class EngineLockHold {
 public:
  EngineLockHold() { EngineLock().lock(); }
  ~EngineLockHold() { EngineLock().unlock(); }
  EngineLockHold(const EngineLockHold&) = delete;
  EngineLockHold& operator=(const EngineLockHold&) = delete;
};

}  // namespace engine
