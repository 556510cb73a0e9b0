#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "ui/headless_event_loop.h"
#include "ui/timer.h"

namespace ui {
namespace {

using namespace std::chrono_literals;

// Moves the clock by step about every millisecond while it exists: a wait that reads the clock
// only after a single jump would set its deadline past that jump and wait for ever.
class ClockMover {
 public:
  ClockMover(ManualClock& clock, Millis step)
      : thread_([this, &clock, step] {
          while (!stop_) {
            clock.Advance(step);
            std::this_thread::sleep_for(1ms);
          }
        }) {}
  ~ClockMover() {
    stop_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A loop on a clock that only the test moves.
class EventLoopTest : public ::testing::Test {
 protected:
  ManualClock clock_;
  HeadlessEventLoop loop_{clock_};
};

TEST_F(EventLoopTest, PostedCallsRunInOrderOnTheMainThreadOnlyWhenProcessed) {
  std::vector<int> order;
  std::thread::id ran_on;
  loop_.Post([&] { order.push_back(1); });
  std::thread worker([&] {
    loop_.Post([&] {
      order.push_back(2);
      ran_on = std::this_thread::get_id();
      loop_.Post([&] { order.push_back(3); });  // waits for the next pass
    });
  });
  worker.join();
  EXPECT_TRUE(order.empty());
  loop_.ProcessMessages();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(ran_on, std::this_thread::get_id());
  loop_.ProcessMessages();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(EventLoopTest, SynchronisedCallWakesTheWaitingMainThreadAndBlocksTheWorkerUntilItRan) {
  std::atomic<bool> worker_returned{false};
  int value = 0;
  std::thread worker([&] {
    EXPECT_FALSE(loop_.IsMainThread());
    loop_.RunSynchronized([&] {
      EXPECT_TRUE(loop_.IsMainThread());
      EXPECT_FALSE(worker_returned);
      value = 42;
    });
    worker_returned = true;
  });
  // The manual clock never moves, so only the synchronised call can end this wait.
  EXPECT_TRUE(loop_.WaitForEvent(1h));
  worker.join();
  EXPECT_EQ(value, 42);
  EXPECT_TRUE(worker_returned);
}

TEST_F(EventLoopTest, SynchronisedCallHandsItsExceptionToTheWorker) {
  std::string caught;
  std::thread worker([&] {
    try {
      loop_.RunSynchronized([] { throw std::runtime_error("failed on main"); });
    } catch (const std::runtime_error& e) {
      caught = e.what();
    }
  });
  EXPECT_TRUE(loop_.WaitForEvent(1h));
  worker.join();
  EXPECT_EQ(caught, "failed on main");
  EXPECT_NO_THROW(loop_.ProcessMessages());  // not raised on the main thread as well
}

TEST_F(EventLoopTest, SynchronisedCallOnTheMainThreadRunsAtOnce) {
  bool ran = false;
  loop_.RunSynchronized([&] { ran = true; });
  EXPECT_TRUE(ran);
}

TEST_F(EventLoopTest, WakeUpEndsAWaitWithoutWork) {
  std::thread worker([&] { loop_.WakeUp(); });
  EXPECT_TRUE(loop_.WaitForEvent(1h));
  worker.join();
  // The wake-up is used up: the next wait runs into its time-out.
  ClockMover mover(clock_, 50ms);
  EXPECT_FALSE(loop_.WaitForEvent(100ms));
}

TEST_F(EventLoopTest, TimersFireOnTheDrivenClockWhileEnabled) {
  int ticks = 0;
  Timer timer(loop_, 1000ms, [&] { ++ticks; });
  clock_.Advance(5000ms);
  loop_.ProcessMessages();
  EXPECT_EQ(ticks, 0) << "created disabled";

  timer.SetEnabled(true);
  clock_.Advance(999ms);
  loop_.ProcessMessages();
  EXPECT_EQ(ticks, 0);
  clock_.Advance(1ms);
  loop_.ProcessMessages();
  EXPECT_EQ(ticks, 1);
  loop_.ProcessMessages();
  EXPECT_EQ(ticks, 1) << "not again within the same interval";
  clock_.Advance(3500ms);  // missed ticks are not made up
  loop_.ProcessMessages();
  EXPECT_EQ(ticks, 2);

  timer.SetEnabled(false);
  clock_.Advance(5000ms);
  loop_.ProcessMessages();
  EXPECT_EQ(ticks, 2);
  timer.SetEnabled(true);  // a full interval from now
  clock_.Advance(600ms);
  loop_.ProcessMessages();
  timer.SetInterval(500ms);
  clock_.Advance(499ms);
  loop_.ProcessMessages();
  EXPECT_EQ(ticks, 2);
  clock_.Advance(1ms);
  loop_.ProcessMessages();
  EXPECT_EQ(ticks, 3);
}

TEST_F(EventLoopTest, TimerHandlersCanDisableOrRemoveTimers) {
  // The watchdog pattern: every tick disables its own timer first.
  int watchdog_ticks = 0;
  Timer watchdog(loop_, 100ms, [&] {
    ++watchdog_ticks;
    watchdog.SetEnabled(false);
  });
  // Due at the same time, the remover fires first (it was created first) and removes `other`.
  TimerId other = 0;
  Timer remover(loop_, 100ms, [&] { loop_.RemoveTimer(other); });
  auto other_ticks = std::make_shared<int>(0);
  other = loop_.AddTimer(100ms, [other_ticks] { ++*other_ticks; });
  remover.SetEnabled(true);
  watchdog.SetEnabled(true);
  loop_.SetTimerEnabled(other, true);

  clock_.Advance(100ms);
  loop_.ProcessMessages();
  EXPECT_EQ(watchdog_ticks, 1);
  EXPECT_FALSE(watchdog.Enabled());
  EXPECT_FALSE(loop_.TimerEnabled(other));
  clock_.Advance(300ms);
  loop_.ProcessMessages();
  EXPECT_EQ(watchdog_ticks, 1);
  EXPECT_EQ(*other_ticks, 0) << "removed by the handler that fired before it";
}

TEST_F(EventLoopTest, TimerDoesNotFireAgainInsideItsOwnHandler) {
  int depth = 0;
  int max_depth = 0;
  Timer timer(loop_, 10ms, [&] {
    max_depth = std::max(max_depth, ++depth);
    clock_.Advance(50ms);
    loop_.ProcessMessages();  // a modal box inside a handler pumps the loop
    --depth;
  });
  timer.SetEnabled(true);
  clock_.Advance(10ms);
  loop_.ProcessMessages();
  EXPECT_EQ(max_depth, 1);
}

TEST_F(EventLoopTest, WaitEndsWhenATimerFallsDueOrAtItsTimeOut) {
  int ticks = 0;
  Timer timer(
      loop_, 200ms, [&] { ++ticks; }, true);
  std::thread mover([&] {
    for (int i = 0; i < 4; ++i) {
      std::this_thread::sleep_for(5ms);
      clock_.Advance(50ms);
    }
  });
  EXPECT_TRUE(loop_.WaitForEvent(10s));
  mover.join();
  EXPECT_EQ(ticks, 1);

  timer.SetEnabled(false);
  {
    ClockMover late(clock_, 100ms);
    EXPECT_FALSE(loop_.WaitForEvent(250ms));
  }
  EXPECT_EQ(ticks, 1);
}

TEST_F(EventLoopTest, ExceptionOfAPostedCallIsRaisedAfterTheOtherCallsRan) {
  bool later_ran = false;
  loop_.Post([] { throw std::runtime_error("handler failed"); });
  loop_.Post([&] { later_ran = true; });
  EXPECT_THROW(loop_.ProcessMessages(), std::runtime_error);
  EXPECT_TRUE(later_ran);
  EXPECT_NO_THROW(loop_.ProcessMessages());
}

TEST(SteadyEventLoop, WaitTimesOutOnTheRealClock) {
  HeadlessEventLoop loop;
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(loop.WaitForEvent(30ms));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);

  int ticks = 0;
  Timer timer(
      loop, 20ms, [&] { ++ticks; }, true);
  EXPECT_TRUE(loop.WaitForEvent(5s));
  EXPECT_EQ(ticks, 1);
}

}  // namespace
}  // namespace ui
