#include "ui/clock.h"

namespace ui {

Micros SteadyClock::Now() const {
  return std::chrono::duration_cast<Micros>(std::chrono::steady_clock::now().time_since_epoch());
}

void SteadyClock::WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                            Micros deadline) const {
  cv.wait_until(lock,
                std::chrono::steady_clock::time_point(
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(deadline)));
}

Micros ManualClock::Now() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return now_;
}

void ManualClock::WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                            Micros deadline) const {
  // Real time does not move this clock: only a notification (a post, a wake-up or a jump of
  // this clock through the listener) can end the wait.
  if (Now() < deadline) cv.wait(lock);
}

void ManualClock::SetJumpListener(std::function<void()> listener) {
  std::lock_guard<std::mutex> guard(mutex_);
  listener_ = std::move(listener);
}

void ManualClock::Advance(Millis step) {
  std::function<void()> listener;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    now_ += step;
    listener = listener_;
  }
  if (listener) listener();
}

}  // namespace ui
