/*
 * Checks RunPartsOnThreads, which calls a function once per part number, running part 0 on the
 * calling thread and the others on other threads. It also checks RunSlicesOnThreads, which cuts a
 * count of items into contiguous ranges and runs the function on each range. Both must have
 * finished every call when they return.
 */
#include "utils/parts_on_threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Every part runs once, the first on the caller's thread and the others beside it, and all
// have ended when the call returns.
TEST(PartsOnThreads, RunsEveryPartOnceAndReturnsWhenAllEnded) {
  // Zero parts make no call at all.
  for (const size_t parts : {0, 1, 5}) {
    // The counters are atomic because parts may run at once. Each part writes only its own slot in
    // threads, so that vector needs no lock.
    std::vector<std::atomic<int>> runs(parts);
    std::vector<std::thread::id> threads(parts);
    utils::RunPartsOnThreads(parts, [&](size_t part) {
      // Yielding gives the other parts a chance to run at the same time.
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

// The slices cover every item once, one call each.
TEST(PartsOnThreads, SlicesCoverEveryItemOnce) {
  const struct {
    size_t count, slices, calls;
  } cases[] = {{0, 1, 1}, {9, 1, 1}, {25, 2, 2}, {1000, 4, 4}, {3, 4, 4}, {5, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.count << " in " << c.slices);
    std::mutex mutex;
    std::vector<std::pair<size_t, size_t>> seen;
    std::vector<std::atomic<int>> visits(c.count);
    utils::RunSlicesOnThreads(c.count, c.slices, [&](size_t begin, size_t end) {
      for (size_t item = begin; item < end; ++item) ++visits[item];
      // The callback runs on several threads, so appending to seen is locked.
      const std::lock_guard lock(mutex);
      seen.emplace_back(begin, end);
    });
    EXPECT_EQ(seen.size(), c.calls);
    for (size_t item = 0; item < c.count; ++item) EXPECT_EQ(visits[item], 1) << item;
    // Sorted by start, the ranges must chain, each starting where the one before ended, and the
    // last must end at count.
    std::sort(seen.begin(), seen.end());
    for (size_t at = 0; at < seen.size(); ++at) {
      EXPECT_LE(seen[at].first, seen[at].second);
      EXPECT_EQ(seen[at].first, at == 0 ? 0 : seen[at - 1].second);
    }
    EXPECT_EQ(seen.back().second, c.count);
  }
}

}  // namespace
