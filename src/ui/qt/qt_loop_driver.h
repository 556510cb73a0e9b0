#pragma once

#include <QObject>
#include <QTimer>
#include <atomic>
#include <memory>

#include "ui/event_loop.h"

namespace ui::qt {

// Runs an event loop's calls and timers from Qt's queue, so they also run while a Qt message box
// or modal form has its own nested loop. Attaches itself on creation, detaches when destroyed.
class QtLoopDriver : public EventLoopDriver {
 public:
  explicit QtLoopDriver(EventLoop& loop);
  ~QtLoopDriver() override;
  QtLoopDriver(const QtLoopDriver&) = delete;
  QtLoopDriver& operator=(const QtLoopDriver&) = delete;

  void Notify() override;
  void ScheduleTimers(std::optional<Millis> delay) override;
  void ProcessNativeEvents() override;
  bool WaitNativeEvents(Millis timeout) override;

 private:
  EventLoop& loop_;
  std::unique_ptr<QObject> context_;  // lives on the main thread; receives the queued passes
  std::unique_ptr<QTimer> timer_;     // the next due timer of the loop
  std::atomic<bool> pass_queued_{false};
};

}  // namespace ui::qt
