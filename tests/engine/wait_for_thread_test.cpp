#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/engine_globals.h"
#include "engine/support/message_pump.h"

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
