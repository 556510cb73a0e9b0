/*
 * Wraps a disabled loop timer whose tick disables it before running the owner's action, so the
 * action alone decides whether to arm it again.
 */
#include "ui/watchdog_timer.h"

namespace ui {

WatchdogTimer::WatchdogTimer(std::string name, Call action, EventLoop& loop)
    : name_(std::move(name)),
      action_(std::move(action)),
      timer_(loop, kInterval, [this] { Tick(); }) {}

void WatchdogTimer::Arm() {
  if (!timer_.Enabled()) timer_.SetEnabled(true);
}

void WatchdogTimer::Disarm() { timer_.SetEnabled(false); }

void WatchdogTimer::Tick() {
  timer_.SetEnabled(false);
  if (action_) action_();
}

}  // namespace ui
