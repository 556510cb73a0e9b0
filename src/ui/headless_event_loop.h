#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "ui/event_loop.h"

namespace ui {

// The event loop on its own: it waits on a condition variable and reads the time from its clock,
// so tests drive it with a manual clock. A window system takes over the waiting through
// AttachDriver.
class HeadlessEventLoop : public EventLoop {
 public:
  HeadlessEventLoop();                       // the steady clock
  explicit HeadlessEventLoop(Clock& clock);  // a clock the caller keeps alive
  ~HeadlessEventLoop() override;
  HeadlessEventLoop(const HeadlessEventLoop&) = delete;
  HeadlessEventLoop& operator=(const HeadlessEventLoop&) = delete;

  bool IsMainThread() const override;
  Millis Now() const override { return std::chrono::duration_cast<Millis>(clock_.Now()); }

  void Post(Call call) override;
  void RunSynchronized(Call call) override;
  void WakeUp() override;

  TimerId AddTimer(Millis interval, Call on_tick) override;
  void RemoveTimer(TimerId timer) override;
  void SetTimerEnabled(TimerId timer, bool enabled) override;
  void SetTimerInterval(TimerId timer, Millis interval) override;
  bool TimerEnabled(TimerId timer) const override;

  void ProcessMessages() override;
  bool WaitForEvent(Millis timeout) override;

  bool RunDue() override;
  void AttachDriver(EventLoopDriver* driver) override;

 private:
  struct TimerState {
    Millis interval{0};
    bool enabled = false;
    bool running = false;
    Micros due{0};
    std::shared_ptr<Call> on_tick;
  };

  TimerState& FindTimerLocked(TimerId timer);
  std::optional<Micros> NextDueLocked() const;
  bool RunPostedCalls();
  bool RunDueTimers();
  void RunGuarded(const Call& call);
  void TimersChanged();
  void RaiseDeferred();
  bool ConsumeWakeUp();

  std::unique_ptr<Clock> own_clock_;
  Clock& clock_;
  const std::thread::id main_thread_;

  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<Call> posted_;
  std::map<TimerId, TimerState> timers_;
  TimerId next_timer_ = 1;
  bool woken_ = false;
  std::exception_ptr deferred_;
  EventLoopDriver* driver_ = nullptr;
};

}  // namespace ui
