/*
 * Runs posted calls and interval timers on the thread that built the loop. One mutex guards the
 * queue, the timer table, the wake-up flag, the kept exception and the driver pointer. RunDue is
 * one pass: posted calls first, then due timers in order of due time, then TimersChanged tells an
 * attached driver when to come back. Without a driver, WaitForEvent blocks on the condition
 * variable through the clock until the nearest deadline; with one, it hands the wait to the
 * driver. Exceptions from calls and handlers are caught, the first is kept, and ProcessMessages or
 * WaitForEvent raise it again.
 */
#include "ui/headless_event_loop.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "utils/errors.h"

namespace ui {

// own_clock_ is declared before clock_, so it exists when clock_ binds to it.
HeadlessEventLoop::HeadlessEventLoop()
    : own_clock_(std::make_unique<SteadyClock>()),
      clock_(*own_clock_),
      main_thread_(std::this_thread::get_id()) {}

HeadlessEventLoop::HeadlessEventLoop(Clock& clock)
    : clock_(clock), main_thread_(std::this_thread::get_id()) {
  // Notifying under mutex_ means a jump cannot fall between a waiter's last check and the start of
  // its wait.
  clock_.SetJumpListener([this] {
    std::lock_guard<std::mutex> guard(mutex_);
    cv_.notify_all();
  });
}

// Clears the listener so a later jump of the clock never reaches this destroyed loop.
HeadlessEventLoop::~HeadlessEventLoop() { clock_.SetJumpListener(nullptr); }

bool HeadlessEventLoop::IsMainThread() const { return std::this_thread::get_id() == main_thread_; }

void HeadlessEventLoop::Post(Call call) {
  EventLoopDriver* driver = nullptr;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    posted_.push_back(std::move(call));
    driver = driver_;
    cv_.notify_all();
  }
  // Notify runs outside the lock: mutex_ is not recursive, so a driver that calls back into the
  // loop must not find it held.
  if (driver != nullptr) driver->Notify();
}

void HeadlessEventLoop::RunSynchronized(Call call) {
  if (IsMainThread()) {
    call();
    return;
  }
  struct Handshake {
    std::mutex mutex;
    std::condition_variable done_cv;
    bool done = false;
    std::exception_ptr error;
  };
  // Shared, so the queued call never outlives its handshake. Capturing `call` by reference holds
  // because this thread blocks until the call has run.
  auto handshake = std::make_shared<Handshake>();
  Post([handshake, &call] {
    try {
      call();
    } catch (...) {
      handshake->error = std::current_exception();
    }
    // `done` is set under the handshake's mutex after `error` is written, so the waiter sees both.
    std::lock_guard<std::mutex> guard(handshake->mutex);
    handshake->done = true;
    handshake->done_cv.notify_all();
  });
  std::unique_lock<std::mutex> lock(handshake->mutex);
  handshake->done_cv.wait(lock, [&] { return handshake->done; });
  // Taken out of the handshake, so that the exception ends its life on this thread only and the
  // main thread, which may drop the handshake later, never touches it again.
  if (std::exception_ptr error = std::exchange(handshake->error, nullptr))
    std::rethrow_exception(error);
}

void HeadlessEventLoop::WakeUp() {
  EventLoopDriver* driver = nullptr;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    woken_ = true;
    driver = driver_;
    cv_.notify_all();
  }
  if (driver != nullptr) driver->Notify();
}

TimerId HeadlessEventLoop::AddTimer(Millis interval, Call on_tick) {
  std::lock_guard<std::mutex> guard(mutex_);
  // Ids start at 1 and only grow, so a removed id is never handed out again. A new timer is
  // disabled with due 0.
  TimerId id = next_timer_++;
  TimerState& timer = timers_[id];
  timer.interval = interval;
  // Held by shared pointer so RunDueTimers can run a handler outside the lock even if that handler
  // removes its own timer.
  timer.on_tick = std::make_shared<Call>(std::move(on_tick));
  return id;
}

// Caller holds mutex_. An unknown id raises, whereas RemoveTimer of an unknown id quietly does
// nothing.
HeadlessEventLoop::TimerState& HeadlessEventLoop::FindTimerLocked(TimerId timer) {
  auto it = timers_.find(timer);
  if (it == timers_.end()) throw utils::RuntimeError("Unknown timer " + std::to_string(timer));
  return it->second;
}

void HeadlessEventLoop::RemoveTimer(TimerId timer) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    timers_.erase(timer);
  }
  TimersChanged();
}

void HeadlessEventLoop::SetTimerEnabled(TimerId timer, bool enabled) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    TimerState& state = FindTimerLocked(timer);
    state.enabled = enabled;
    if (enabled) state.due = clock_.Now() + state.interval;
    cv_.notify_all();  // a waiting main thread must look at the new deadline
  }
  // Called after the lock is released, since TimersChanged takes mutex_ itself.
  TimersChanged();
}

void HeadlessEventLoop::SetTimerInterval(TimerId timer, Millis interval) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    TimerState& state = FindTimerLocked(timer);
    state.interval = interval;
    // Re-arms from now whether or not the timer is enabled; the enabled state stays as it was.
    state.due = clock_.Now() + interval;
    cv_.notify_all();
  }
  TimersChanged();
}

bool HeadlessEventLoop::TimerEnabled(TimerId timer) const {
  std::lock_guard<std::mutex> guard(mutex_);
  auto it = timers_.find(timer);
  return it != timers_.end() && it->second.enabled;
}

std::optional<Micros> HeadlessEventLoop::NextDueLocked() const {
  std::optional<Micros> next;
  for (const auto& [id, timer] : timers_) {
    // A running timer is left out until its handler returns, so a nested pass never fires it
    // again.
    if (!timer.enabled || timer.running || timer.interval <= Millis(0)) continue;
    if (!next || timer.due < *next) next = timer.due;
  }
  return next;
}

void HeadlessEventLoop::TimersChanged() {
  EventLoopDriver* driver = nullptr;
  std::optional<Millis> delay;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    driver = driver_;
    if (auto next = NextDueLocked())
      delay = std::chrono::ceil<Millis>(std::max(Micros(0), *next - clock_.Now()));
  }
  if (driver == nullptr) return;
  if (IsMainThread()) {
    driver->ScheduleTimers(delay);
  } else {
    driver->Notify();  // the driver's pass on the main thread reschedules
  }
}

void HeadlessEventLoop::RunGuarded(const Call& call) {
  try {
    call();
  } catch (...) {
    std::lock_guard<std::mutex> guard(mutex_);
    // Only the first exception is kept; later ones before RaiseDeferred are dropped.
    if (!deferred_) deferred_ = std::current_exception();
  }
}

bool HeadlessEventLoop::RunPostedCalls() {
  // One at a time from the shared queue, so a nested pass (a call that opens a modal box) keeps
  // the order; calls posted meanwhile wait for the next pass.
  std::size_t count = 0;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    count = posted_.size();
  }
  bool ran = false;
  for (; count > 0; --count) {
    Call call;
    {
      std::lock_guard<std::mutex> guard(mutex_);
      // A nested pass run by an earlier call may already have emptied the queue.
      if (posted_.empty()) break;
      call = std::move(posted_.front());
      posted_.pop_front();
    }
    RunGuarded(call);
    ran = true;
  }
  return ran;
}

bool HeadlessEventLoop::RunDueTimers() {
  std::vector<std::pair<Micros, TimerId>> due;
  // Read once, so every timer in this pass is judged and re-armed against the same time.
  Micros now = clock_.Now();
  {
    std::lock_guard<std::mutex> guard(mutex_);
    for (const auto& [id, timer] : timers_) {
      if (timer.enabled && !timer.running && timer.interval > Millis(0) && timer.due <= now)
        due.emplace_back(timer.due, id);
    }
  }
  // Pairs sort by due time, then by id, so the most overdue timer fires first.
  std::sort(due.begin(), due.end());
  bool ran = false;
  for (const auto& [when, id] : due) {
    std::shared_ptr<Call> on_tick;
    {
      std::lock_guard<std::mutex> guard(mutex_);
      auto it = timers_.find(id);
      // An earlier handler may have removed, disabled or re-armed this one.
      if (it == timers_.end() || !it->second.enabled || it->second.due > now) continue;
      // The next due time counts from now, not from the old due time, so missed ticks do not fire
      // in a burst. Example: interval 100 ms, due 1000, now 1350: one tick, next due 1450.
      it->second.due = now + it->second.interval;
      it->second.running = true;
      on_tick = it->second.on_tick;
    }
    RunGuarded(*on_tick);
    ran = true;
    std::lock_guard<std::mutex> guard(mutex_);
    auto it = timers_.find(id);
    if (it != timers_.end()) it->second.running = false;
  }
  return ran;
}

bool HeadlessEventLoop::RunDue() {
  bool ran = RunPostedCalls();
  // RunDueTimers is on the left of ||, so it runs even when posted calls already ran.
  ran = RunDueTimers() || ran;
  TimersChanged();
  return ran;
}

void HeadlessEventLoop::RaiseDeferred() {
  std::exception_ptr error;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // Swapping leaves deferred_ empty, so each kept exception is raised once only.
    std::swap(error, deferred_);
  }
  if (error) std::rethrow_exception(error);
}

bool HeadlessEventLoop::ConsumeWakeUp() {
  std::lock_guard<std::mutex> guard(mutex_);
  return std::exchange(woken_, false);
}

void HeadlessEventLoop::ProcessMessages() {
  EventLoopDriver* driver = nullptr;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    driver = driver_;
  }
  if (driver != nullptr) driver->ProcessNativeEvents();
  RunDue();
  RaiseDeferred();
}

bool HeadlessEventLoop::WaitForEvent(Millis timeout) {
  // Fixed on entry, so passes that handle nothing never stretch the total wait.
  const Micros deadline = clock_.Now() + timeout;
  bool handled = false;
  while (!handled) {
    handled = RunDue();
    if (ConsumeWakeUp()) handled = true;
    if (handled) break;
    Micros now = clock_.Now();
    if (now >= deadline) break;

    std::unique_lock<std::mutex> lock(mutex_);
    if (driver_ != nullptr) {
      EventLoopDriver* driver = driver_;
      lock.unlock();
      // The driver runs our calls and timers from the window system's queue while it waits.
      if (driver->WaitNativeEvents(std::chrono::ceil<Millis>(deadline - now))) {
        ConsumeWakeUp();
        handled = true;
      }
      continue;
    }
    // Checked again under the lock: work posted or a wake-up between RunDue and here loops back
    // instead of waiting past it.
    if (!posted_.empty() || woken_) continue;
    Micros until = deadline;
    if (auto next = NextDueLocked()) until = std::min(until, *next);
    // WaitUntil may return early; the loop then runs due work and checks the deadline again.
    if (until > now) clock_.WaitUntil(cv_, lock, until);
  }
  RaiseDeferred();
  return handled;
}

void HeadlessEventLoop::AttachDriver(EventLoopDriver* driver) {
  bool pending = false;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    driver_ = driver;
    pending = !posted_.empty() || woken_;
  }
  if (driver == nullptr) return;
  TimersChanged();
  // Work posted before the driver came would otherwise wait for the next Notify.
  if (pending) driver->Notify();
}

}  // namespace ui
