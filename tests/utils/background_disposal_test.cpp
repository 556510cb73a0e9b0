#include "utils/background_disposal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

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

// A file given is gone once the disposal was waited for, a short one at once; one that is gone
// already is no error, and a link is removed, not what it points to.
TEST(BackgroundDisposal, RemovesTheFilesItIsGiven) {
  namespace fs = std::filesystem;
  const testing_support::TempDir dir;
  const std::string file = dir.Path() + "/database.msi", target = dir.Path() + "/target";
  const std::string large = dir.Path() + "/large.msi";
  std::ofstream(file) << "lines";
  std::ofstream(target) << "kept";
  std::ofstream(large) << "lines";
  fs::resize_file(large, std::uintmax_t{64} << 20);
  fs::create_symlink(target, dir.Path() + "/link");
  {
    utils::BackgroundDisposal later;
    later.RemoveFile(file);
    later.RemoveFile(dir.Path() + "/missing");
    later.RemoveFile(dir.Path() + "/link");
    later.RemoveFile(large);
    EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
    later.Wait();
    EXPECT_FALSE(fs::exists(fs::symlink_status(large)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.Path() + "/link")));
    EXPECT_TRUE(fs::exists(target));
  }
}

}  // namespace
