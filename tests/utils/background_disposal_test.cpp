#include "utils/background_disposal.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace {

// Records where the one live copy ends; moved-from shells record nothing.
struct Tracked {
  struct Log {
    std::mutex mutex;
    std::vector<std::thread::id> ends;
  };
  explicit Tracked(Log& into) : log(&into) {}
  Tracked(Tracked&& other) noexcept : log(other.log) { other.log = nullptr; }
  Tracked& operator=(Tracked&&) = delete;
  ~Tracked() {
    if (log == nullptr) return;
    const std::lock_guard lock(log->mutex);
    log->ends.push_back(std::this_thread::get_id());
  }
  Log* log;
};

TEST(BackgroundDisposal, DestroysEachValueOnceOffTheCallersThreadAndIsDoneWhenWaitedFor) {
  Tracked::Log log;
  {
    utils::BackgroundDisposal later;
    later.Dispose(Tracked(log));
    later.Dispose(Tracked(log));
    later.Wait();
    ASSERT_EQ(log.ends.size(), 2u);
    later.Dispose(Tracked(log));
  }  // the end waits too
  ASSERT_EQ(log.ends.size(), 3u);
  for (const std::thread::id where : log.ends) EXPECT_NE(where, std::this_thread::get_id());
}

}  // namespace
