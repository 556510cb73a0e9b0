#pragma once

#include <cstddef>
#include <functional>

namespace engine {

// Keeps the wizard responsive during long scans of the script: every kLinesPerPump scanned lines
// the pump runs once.
class ScanPacer {
 public:
  static constexpr size_t kLinesPerPump = 313;

  // Without a pump: the engine's message pump.
  explicit ScanPacer(std::function<void()> pump = {});

  void CountLine();

 private:
  std::function<void()> pump_;
  size_t lines_ = 0;
};

}  // namespace engine
