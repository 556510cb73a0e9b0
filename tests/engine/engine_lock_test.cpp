#include "engine/variables/engine_lock.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

namespace {

bool OtherThreadCanTakeIt() {
  return std::async(std::launch::async,
                    [] {
                      if (!engine::EngineLock().try_lock()) return false;
                      engine::EngineLock().unlock();
                      return true;
                    })
      .get();
}

TEST(EngineLock, IsHeldUntilTheOutermostHoldOfTheThreadEnds) {
  {
    engine::EngineLockHold outer;
    {
      engine::EngineLockHold inner;
      ASSERT_TRUE(engine::EngineLock().try_lock());  // the same thread: one hold more
      engine::EngineLock().unlock();
      EXPECT_FALSE(OtherThreadCanTakeIt());
    }
    EXPECT_FALSE(OtherThreadCanTakeIt());
  }
  EXPECT_TRUE(OtherThreadCanTakeIt());
}

// Threads that wait for each other all the time: no update is lost, and every waiter wakes.
TEST(EngineLock, KeepsThreadsThatContendForItApart) {
  constexpr int kThreads = 4, kRounds = 20000;
  long counter = 0;  // guarded by the lock alone
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&counter] {
      for (int i = 0; i < kRounds; ++i) {
        engine::EngineLockHold hold;
        engine::EngineLockHold nested;
        const long seen = counter;
        if (i % 64 == 0) std::this_thread::yield();  // others pile up and wait
        counter = seen + 1;
      }
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(counter, long{kThreads} * kRounds);
  EXPECT_TRUE(OtherThreadCanTakeIt());
}

}  // namespace
