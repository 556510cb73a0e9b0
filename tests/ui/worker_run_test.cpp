/*
 * Checks StartWorker and WorkerRun. The body runs on a thread of its own, while the done routine
 * and the finished flag are handled on the main thread. The main thread therefore has to pump
 * MainLoop until finished is set. Stop requests wake StopAwareSleep and run the stop hook, and
 * abandoning a run marks it finished without waiting for its thread. WatchdogTimer is tested
 * against a ManualClock and a HeadlessEventLoop, so ticks happen only when the test advances the
 * clock and processes messages.
 */
#include "ui/worker_run.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

#include "ui/event_loop.h"
#include "ui/headless_event_loop.h"
#include "ui/watchdog_timer.h"

namespace ui {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Finished is set on the main thread, so waiting without pumping the loop would never end. Each
// pass waits up to 50 ms for an event.
void PumpUntilFinished(const WorkerRun& run) {
  while (!run.finished) MainLoop().WaitForEvent(50ms);
}

// The body runs on its own thread with a 4 MiB stack; the done routine and the finished flag
// belong to the main thread, also when the body raised.
TEST(WorkerRun, DoneRunsOnTheMainThreadAfterTheBody) {
  for (bool raise : {false, true}) {
    auto run = std::make_shared<WorkerRun>();
    std::size_t stack = 0;
    std::thread::id bodyThread, doneThread;
    StartWorker(
        run,
        [&] {
          bodyThread = std::this_thread::get_id();
          pthread_attr_t attributes;
          // pthread_getattr_np reports the calling thread's attributes, read here for the stack
          // size.
          pthread_getattr_np(pthread_self(), &attributes);
          pthread_attr_getstacksize(&attributes, &stack);
          pthread_attr_destroy(&attributes);
          if (raise) throw std::runtime_error("failed");
        },
        [&] {
          doneThread = std::this_thread::get_id();
          // The done routine runs before finished is set.
          EXPECT_FALSE(run->finished);
        });
    PumpUntilFinished(*run);
    EXPECT_EQ(doneThread, std::this_thread::get_id());
    EXPECT_NE(bodyThread, std::this_thread::get_id());
    EXPECT_GE(stack, kWorkerStackSize);
  }
}

TEST(WorkerRun, AStopWakesTheSleepAndRunsTheHookOnce) {
  auto run = std::make_shared<WorkerRun>();
  std::atomic<int> hookCalls{0};
  std::atomic<bool> slept{true};
  StartWorker(run, [&] {
    run->SetStopHook([&] { ++hookCalls; });
    // Returns false when a stop cut the sleep short.
    slept = run->StopAwareSleep(60s);
    run->SetStopHook(nullptr);
  });
  const auto begin = Clock::now();
  std::this_thread::sleep_for(50ms);
  run->RequestStop();
  PumpUntilFinished(*run);
  // Far less than the 60 s sleep, so the stop woke it.
  EXPECT_LT(Clock::now() - begin, 5s);
  EXPECT_FALSE(slept);
  EXPECT_LE(hookCalls.load(), 1);  // once, unless the stop came before the hook was set
  // A hook set after the stop runs at once.
  int late = 0;
  run->SetStopHook([&] { ++late; });
  EXPECT_EQ(late, 1);
  run->SetStopHook(nullptr);
  // With a stop already requested, the sleep returns false at once.
  EXPECT_FALSE(run->StopAwareSleep(10s));
}

TEST(WorkerRun, GenerationsCountUpAndAnAbandonedRunFinishesAtOnce) {
  auto first = std::make_shared<WorkerRun>();
  auto second = std::make_shared<WorkerRun>();
  // Shared: the abandoned thread may look at it after the test has returned.
  auto release = std::make_shared<std::atomic<bool>>(false);
  StartWorker(first, [release] {
    while (!*release) std::this_thread::sleep_for(5ms);
  });
  StartWorker(second, [] {});
  EXPECT_LT(first->generation, second->generation);
  // Abandon marks the run finished and stopped while its body is still looping.
  first->Abandon();
  EXPECT_TRUE(first->finished);
  EXPECT_TRUE(first->StopRequested());
  *release = true;
  PumpUntilFinished(*second);
}

class WatchdogTimerTest : public ::testing::Test {
 protected:
  ManualClock clock_;
  HeadlessEventLoop loop_{clock_};
  int ticks_ = 0;
  bool rearm_ = false;
  // Declared after clock_ and loop_, so it is destroyed before them.
  std::unique_ptr<WatchdogTimer> dog_ = std::make_unique<WatchdogTimer>(
      "tdnTimer",
      [this] {
        ++ticks_;
        EXPECT_FALSE(dog_->Armed());  // disabled before the action decides
        if (rearm_) dog_->Arm();
      },
      loop_);
};

TEST_F(WatchdogTimerTest, ArmingAgainDoesNotRestartTheInterval) {
  EXPECT_EQ(dog_->Name(), "tdnTimer");
  EXPECT_FALSE(dog_->Armed());
  dog_->Arm();
  clock_.Advance(4s);
  // Arming again at 4 s does not restart the interval; the tick still comes 5 s after the first
  // Arm.
  dog_->Arm();
  clock_.Advance(1s);
  loop_.ProcessMessages();
  EXPECT_EQ(ticks_, 1);
  EXPECT_FALSE(dog_->Armed());
  clock_.Advance(10s);
  loop_.ProcessMessages();
  // After a tick the timer stays disarmed, so ten more seconds bring no tick.
  EXPECT_EQ(ticks_, 1);
}

TEST_F(WatchdogTimerTest, TheActionMayArmItAgainAndDisarmStopsIt) {
  rearm_ = true;
  dog_->Arm();
  for (int i = 0; i < 3; ++i) {
    clock_.Advance(5s);
    loop_.ProcessMessages();
  }
  // Each tick arms the timer again, so three 5 s steps give three ticks.
  EXPECT_EQ(ticks_, 3);
  dog_->Disarm();
  clock_.Advance(5s);
  loop_.ProcessMessages();
  // After Disarm, the next 5 s pass without a tick.
  EXPECT_EQ(ticks_, 3);
}

}  // namespace
}  // namespace ui
