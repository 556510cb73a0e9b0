/*
 * Adds a loop timer on construction, enables it only when asked, and removes it on destruction.
 */
#include "ui/timer.h"

namespace ui {

Timer::Timer(EventLoop& loop, Millis interval, Call on_tick, bool enabled)
    : loop_(loop), id_(loop.AddTimer(interval, std::move(on_tick))) {
  if (enabled) loop_.SetTimerEnabled(id_, true);
}

Timer::~Timer() { loop_.RemoveTimer(id_); }

}  // namespace ui
