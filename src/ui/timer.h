#pragma once

#include "ui/event_loop.h"

namespace ui {

// A timer of an event loop that removes itself when it goes away.
class Timer {
 public:
  Timer(EventLoop& loop, Millis interval, Call on_tick, bool enabled = false);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  void SetEnabled(bool enabled) { loop_.SetTimerEnabled(id_, enabled); }
  bool Enabled() const { return loop_.TimerEnabled(id_); }
  void SetInterval(Millis interval) { loop_.SetTimerInterval(id_, interval); }

 private:
  EventLoop& loop_;
  TimerId id_;
};

}  // namespace ui
