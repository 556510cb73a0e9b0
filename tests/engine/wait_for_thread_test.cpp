#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/engine_globals.h"
#include "engine/hosts/worker_active.h"
#include "engine/support/message_pump.h"
#include "ui/event_loop.h"
#include "ui/timer.h"

namespace {

using Clock = std::chrono::steady_clock;

TEST(WaitForThread, SilentWaitLastsUntilTheThreadHasFinished) {
  engine::Globals().silentMode = true;
  std::atomic<bool> finished{false};
  std::thread worker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    finished = true;
  });
  engine::WaitForThread(&finished);
  EXPECT_TRUE(finished.load());
  worker.join();

  auto start = Clock::now();
  engine::WaitForThread(nullptr);  // no thread: nothing to wait for
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(50));
  engine::Globals().silentMode = false;
}

// A worker that hangs must not hold a silent run for ever: its watchdog, a timer that fires
// inside the wait, ends the wait as it would in a run with a window.
TEST(WaitForThread, SilentWaitEndsWhenTheWatchdogFires) {
  engine::Globals().silentMode = true;
  std::atomic<bool> finished{false};
  std::atomic<bool> watchdogFired{false};
  ui::Timer watchdog(
      ui::MainLoop(), std::chrono::milliseconds(200), [&] { watchdogFired = true; }, true);
  auto start = Clock::now();
  engine::WaitForThread(&finished, &watchdogFired);
  EXPECT_TRUE(watchdogFired.load());
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  engine::Globals().silentMode = false;
}

TEST(WorkerActive, NestedWaitsKeepItSetUntilTheOutermostEnds) {
  EXPECT_FALSE(engine::WorkerActive());
  {
    engine::WorkerActiveScope outer;
    {
      engine::WorkerActiveScope inner;  // a progress refresh inside a worker's wait
    }
    EXPECT_TRUE(engine::WorkerActive());
  }
  EXPECT_FALSE(engine::WorkerActive());
  engine::SetWorkerActive(false);  // one leave too many does not go below none
  engine::WorkerActiveScope again;
  EXPECT_TRUE(engine::WorkerActive());
}

TEST(WaitForThread, WithDialogsOneCycleReturnsSoTheCallerCanShowProgress) {
  engine::Globals().silentMode = false;
  std::atomic<bool> finished{false};
  auto start = Clock::now();
  engine::WaitForThread(&finished);
  auto took = Clock::now() - start;
  EXPECT_FALSE(finished.load());
  EXPECT_GE(took, std::chrono::milliseconds(90));
  EXPECT_LT(took, std::chrono::seconds(2));
}

}  // namespace
