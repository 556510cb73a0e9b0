#pragma once

#include <exception>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace utils {

// Destroys what it is given, and removes the files it is given, on threads of its own: freeing
// much memory gives its pages back to the system, and so does unlinking a large file that was
// just written, which takes milliseconds that its owner spends on other work meanwhile. Waits for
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
    Start([held = std::move(value)]() mutable { [[maybe_unused]] const T gone = std::move(held); });
  }

  // Unlinks the file at path (not following a link) on a thread of its own when it holds
  // megabytes; a shorter one, or without a thread to be had, here. A file that is gone already
  // is no error.
  void RemoveFile(const std::string& path);

  // Waits until everything given so far is destroyed or removed.
  void Wait() {
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
  }

 private:
  // Runs work on a new thread; false when none could be started (work is gone then, unrun).
  template <typename Work>
  bool Start(Work&& work) {
    try {
      threads_.reserve(threads_.size() + 1);
      threads_.emplace_back(std::forward<Work>(work));
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }

  std::vector<std::thread> threads_;
};

}  // namespace utils
