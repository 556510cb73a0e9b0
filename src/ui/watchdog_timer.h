#pragma once

#include <string>

#include "ui/event_loop.h"
#include "ui/timer.h"

namespace ui {

// A watchdog of a worker wait: a 5-second timer, disabled until armed, whose action its owner
// gives. Each tick first disables the timer; the action decides whether to arm it again.
// Arming an armed watchdog does not restart its interval.
class WatchdogTimer {
 public:
  static constexpr Millis kInterval{5000};

  WatchdogTimer(std::string name, Call action, EventLoop& loop = MainLoop());

  void Arm();
  void Disarm();
  bool Armed() const { return timer_.Enabled(); }
  const std::string& Name() const { return name_; }

 private:
  void Tick();

  std::string name_;
  Call action_;
  Timer timer_;
};

}  // namespace ui
