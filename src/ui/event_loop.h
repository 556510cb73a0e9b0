#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "ui/clock.h"

namespace ui {

using Call = std::function<void()>;
using TimerId = int;

// What a window system offers an event loop so that the loop's calls and timers also run while
// the window system's own (possibly nested, modal) loop is in control.
class EventLoopDriver {
 public:
  virtual ~EventLoopDriver() = default;
  // Any thread: work for the main thread is waiting; run EventLoop::RunDue there soon.
  virtual void Notify() = 0;
  // Main thread: run EventLoop::RunDue again after `delay` (none: no timer is enabled).
  virtual void ScheduleTimers(std::optional<Millis> delay) = 0;
  // Main thread: handle the window system's pending events without waiting.
  virtual void ProcessNativeEvents() = 0;
  // Main thread: wait up to `timeout` for window-system events and handle them; answers true
  // when an event was handled before the time-out.
  virtual bool WaitNativeEvents(Millis timeout) = 0;
};

// The main thread's queue of calls and timers. Posting and synchronised calls work from any
// thread; everything else belongs to the main thread (the thread that created the loop).
// An exception escaping a call or a timer handler is raised again from the next
// ProcessMessages or WaitForEvent on the main thread; the other calls still run.
class EventLoop {
 public:
  virtual ~EventLoop() = default;

  virtual bool IsMainThread() const = 0;
  virtual Millis Now() const = 0;

  // Queues `call` for the main thread and wakes a waiting main thread.
  virtual void Post(Call call) = 0;
  // Runs `call` on the main thread and returns once it ran; an exception it raises is raised
  // again here. On the main thread the call runs at once.
  virtual void RunSynchronized(Call call) = 0;
  // Wakes a main thread that waits in WaitForEvent, without giving it work.
  virtual void WakeUp() = 0;

  // Timers fire on the main thread every `interval` while enabled; they start disabled. An
  // interval of zero or less never fires. A timer does not fire again while its handler runs.
  virtual TimerId AddTimer(Millis interval, Call on_tick) = 0;
  virtual void RemoveTimer(TimerId timer) = 0;
  // Enabling (also re-enabling) starts a full interval from now.
  virtual void SetTimerEnabled(TimerId timer, bool enabled) = 0;
  virtual void SetTimerInterval(TimerId timer, Millis interval) = 0;
  virtual bool TimerEnabled(TimerId timer) const = 0;

  // Runs the posted calls and the due timers, without waiting.
  virtual void ProcessMessages() = 0;
  // Waits until a call is posted, a timer falls due, a wake-up arrives or a window event is
  // handled, at most `timeout`; runs what is due. Answers false when the time-out passed quietly.
  virtual bool WaitForEvent(Millis timeout) = 0;

  // For window-system drivers: runs the posted calls and due timers once; never raises.
  // Answers true when anything ran.
  virtual bool RunDue() = 0;
  // Hands the loop to a window system (nullptr: back to waiting on its own).
  virtual void AttachDriver(EventLoopDriver* driver) = 0;
};

// The loop of the program's main thread; created (on the real clock) by the first call, which
// must come from the main thread.
EventLoop& MainLoop();
// Ends the process with a message naming `entry` unless called on the main thread: the entry
// points that touch windows, the script run or the event loop's waits are main-thread only, and
// a call from elsewhere would race with them.
void RequireMainThread(std::string_view entry);
// Replaces the main loop (tests install one on a manual clock) and answers the old one.
std::unique_ptr<EventLoop> InstallMainLoop(std::unique_ptr<EventLoop> loop);

}  // namespace ui
