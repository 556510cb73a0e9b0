#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace ui {

using Millis = std::chrono::milliseconds;
// Points in time on a clock's own time line; finer than the intervals so waits are never short.
using Micros = std::chrono::microseconds;

// The time source of an event loop. Tests drive a manual one; the program uses the steady clock.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual Micros Now() const = 0;
  // Blocks on `cv` (its mutex held by `lock`) until notified or until the clock reaches
  // `deadline`; spurious returns are allowed, callers check again.
  virtual void WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                         Micros deadline) const = 0;
  // Called whenever the clock jumps, so a waiter can look at the new time. Only manual clocks
  // jump; the steady clock ignores the listener.
  virtual void SetJumpListener(std::function<void()> listener) { (void)listener; }
};

class SteadyClock : public Clock {
 public:
  Micros Now() const override;
  void WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                 Micros deadline) const override;
};

// A clock that stands still until the test advances it (from any thread).
class ManualClock : public Clock {
 public:
  Micros Now() const override;
  void WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                 Micros deadline) const override;
  void SetJumpListener(std::function<void()> listener) override;
  void Advance(Millis step);

 private:
  mutable std::mutex mutex_;
  Micros now_{0};
  std::function<void()> listener_;
};

}  // namespace ui
