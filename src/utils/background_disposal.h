#pragma once

#include <exception>
#include <thread>
#include <utility>
#include <vector>

namespace utils {

// Destroys what it is given on threads of its own: freeing much memory gives its pages back to
// the system, which takes milliseconds that its owner spends on other work meanwhile. Waits for
// the threads when it ends, so everything given is gone then.
class BackgroundDisposal {
 public:
  BackgroundDisposal() = default;
  ~BackgroundDisposal() { Wait(); }
  BackgroundDisposal(const BackgroundDisposal&) = delete;
  BackgroundDisposal& operator=(const BackgroundDisposal&) = delete;

  // Takes value over and destroys it on a thread of its own; without a thread to be had (or the
  // room to keep one), here.
  template <typename T>
  void Dispose(T value) {
    try {
      threads_.reserve(threads_.size() + 1);
      threads_.emplace_back(
          [held = std::move(value)]() mutable { [[maybe_unused]] const T gone = std::move(held); });
    } catch (const std::exception&) {
      // The thread's function, and value with it, is gone with the failed start.
    }
  }

  // Waits until everything given so far is destroyed.
  void Wait() {
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
  }

 private:
  std::vector<std::thread> threads_;
};

}  // namespace utils
