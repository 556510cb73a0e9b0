/*
 * Runs an EventLoop's posted calls and timers from Qt's own event queue. Notify queues one RunDue
 * pass on context_, and ScheduleTimers arms the single-shot timer_ for the loop's next due timer.
 * The process and wait calls let the loop pump Qt events itself. The constructor attaches the
 * driver to the loop and the destructor detaches it.
 */
#include "ui/qt/qt_loop_driver.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <climits>

namespace ui::qt {
namespace {

// QTimer takes an int of milliseconds: a negative delay becomes 0 (due at once), and anything past
// INT_MAX is capped there.
int TimerMilliseconds(Millis delay) {
  return static_cast<int>(std::clamp<Millis::rep>(delay.count(), 0, INT_MAX));
}

}  // namespace

QtLoopDriver::QtLoopDriver(EventLoop& loop)
    : loop_(loop), context_(std::make_unique<QObject>()), timer_(std::make_unique<QTimer>()) {
  // Single-shot, because ScheduleTimers re-arms it with each new next delay; a precise timer keeps
  // millisecond delays from being coarsened.
  timer_->setSingleShot(true);
  timer_->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer_.get(), &QTimer::timeout, context_.get(), [this] { loop_.RunDue(); });
  loop_.AttachDriver(this);
}

QtLoopDriver::~QtLoopDriver() { loop_.AttachDriver(nullptr); }

// exchange returns the old flag, so of several calls only the one that finds it false queues a
// pass.
void QtLoopDriver::Notify() {
  // One queued pass at a time is enough: the pass runs everything posted before it starts.
  if (pass_queued_.exchange(true)) return;
  QMetaObject::invokeMethod(
      context_.get(),
      [this] {
        // The flag is cleared before RunDue, so a Notify made during the pass queues a fresh one.
        pass_queued_ = false;
        loop_.RunDue();
      },
      Qt::QueuedConnection);
}

void QtLoopDriver::ScheduleTimers(std::optional<Millis> delay) {
  if (delay) {
    // start on a running timer restarts it with the new interval; an empty delay means no timer is
    // due.
    timer_->start(TimerMilliseconds(*delay));
  } else {
    timer_->stop();
  }
}

void QtLoopDriver::ProcessNativeEvents() { QCoreApplication::processEvents(); }

// Answers false when the guard's timeout is what ended the wait, and true when some other event
// arrived first.
bool QtLoopDriver::WaitNativeEvents(Millis timeout) {
  bool timed_out = false;
  QTimer guard;
  guard.setSingleShot(true);
  guard.setTimerType(Qt::PreciseTimer);
  QObject::connect(&guard, &QTimer::timeout, [&timed_out] { timed_out = true; });
  guard.start(TimerMilliseconds(timeout));
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return !timed_out;
}

}  // namespace ui::qt
