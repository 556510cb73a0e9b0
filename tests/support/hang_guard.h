#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace testing_support {

// Ends the process with a message when the guarded part of a test has not ended within its
// bound: the last resort for waits on a thread that has stopped doing anything (a test's own
// time-outs run on that thread and would never fire).
class HangGuard {
 public:
  HangGuard(std::chrono::seconds bound, std::string what)
      : what_(std::move(what)), watcher_([this, bound] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (ended_.wait_for(lock, bound, [this] { return done_; })) return;
          std::fprintf(stderr, "%s did not end within %lld s\n", what_.c_str(),
                       static_cast<long long>(bound.count()));
          std::abort();
        }) {}
  ~HangGuard() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    ended_.notify_all();
    watcher_.join();
  }
  HangGuard(const HangGuard&) = delete;
  HangGuard& operator=(const HangGuard&) = delete;

 private:
  std::string what_;
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::thread watcher_;  // last: starts once the rest is made
};

}  // namespace testing_support
