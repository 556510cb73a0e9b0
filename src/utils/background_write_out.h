#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

// Starts the disk writes of many files on helper threads, while their owner does other work
// before it syncs them.
namespace utils {

// Only a hint (StartWritingOut for each path): the sync after it is what makes the files
// durable, and writes whatever was not started here (a path that is gone, not a regular file,
// not readable, or left when stopped). Links are not followed.
class BackgroundWriteOut {
 public:
  static constexpr std::size_t kMostHelpers = 3;

  BackgroundWriteOut() = default;
  ~BackgroundWriteOut() { Stop(); }
  BackgroundWriteOut(const BackgroundWriteOut&) = delete;
  BackgroundWriteOut& operator=(const BackgroundWriteOut&) = delete;

  // Starts the helpers on the paths; an earlier start is finished first.
  void Start(std::vector<std::string> paths);
  // Waits until the writes of every path are started.
  void Finish();
  // Ends the helpers after the file each is at, and waits for them.
  void Stop();

 private:
  void StartWrites(const std::stop_token& stop);

  std::vector<std::string> paths_;
  std::atomic<std::size_t> next_{0};
  std::vector<std::jthread> helpers_;  // after paths_: they go first
};

}  // namespace utils
