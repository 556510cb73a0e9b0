#include "utils/parts_on_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Every part runs once, the first on the caller's thread and the others beside it, and all
// have ended when the call returns.
TEST(PartsOnThreads, RunsEveryPartOnceAndReturnsWhenAllEnded) {
  for (const size_t parts : {0, 1, 5}) {
    std::vector<std::atomic<int>> runs(parts);
    std::vector<std::thread::id> threads(parts);
    utils::RunPartsOnThreads(parts, [&](size_t part) {
      std::this_thread::yield();
      threads[part] = std::this_thread::get_id();
      ++runs[part];
    });
    for (size_t part = 0; part < parts; ++part) {
      EXPECT_EQ(runs[part], 1) << part << " of " << parts;
      if (part > 0) {
        EXPECT_NE(threads[part], std::this_thread::get_id()) << part;
      }
    }
    if (parts > 0) {
      EXPECT_EQ(threads[0], std::this_thread::get_id());
    }
  }
}

}  // namespace
