/*
 * Spreads the start of disk writes over a few jthreads. Start splits the path list into batches of
 * kBatch that helpers claim through the shared next_ counter. Finish joins them, and Stop asks
 * them to end first.
 */
#include "utils/background_write_out.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <system_error>

#include "utils/file_writer.h"
#include "utils/unique_fd.h"

namespace utils {
namespace {

// Paths taken at a time by a helper.
constexpr std::size_t kBatch = 32;

}  // namespace

void BackgroundWriteOut::Start(std::vector<std::string> paths) {
  // Finished first so no helper still reads paths_ or next_ while they are replaced.
  Finish();
  paths_ = std::move(paths);
  next_.store(0);
  const std::size_t helpers =
      std::min<std::size_t>({kMostHelpers, std::max(1u, std::thread::hardware_concurrency()),
                             (paths_.size() + kBatch - 1) / kBatch});
  for (std::size_t i = 0; i < helpers; ++i) {
    try {
      helpers_.emplace_back([this](const std::stop_token& stop) { StartWrites(stop); });
    } catch (const std::system_error&) {
      break;  // fewer helpers, or none: the sync writes the rest
    }
  }
}

void BackgroundWriteOut::Finish() {
  for (std::jthread& helper : helpers_) helper.join();
  helpers_.clear();
}

void BackgroundWriteOut::Stop() {
  for (std::jthread& helper : helpers_) helper.request_stop();
  Finish();
}

void BackgroundWriteOut::StartWrites(const std::stop_token& stop) {
  for (;;) {
    const std::size_t first = next_.fetch_add(kBatch);
    if (first >= paths_.size()) return;
    const std::size_t end = std::min(first + kBatch, paths_.size());
    for (std::size_t i = first; i < end; ++i) {
      if (stop.stop_requested()) return;
      const UniqueFd file(
          ::open(paths_[i].c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
      struct stat info {};
      if (file.get() >= 0 && ::fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode))
        StartWritingOut(file.get());
    }
  }
}

}  // namespace utils
