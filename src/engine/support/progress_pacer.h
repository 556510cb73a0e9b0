#pragma once

#include <cstdint>

namespace engine {

// When a walk over many small steps reports its progress: when its whole percentage changes or
// `interval` milliseconds have passed since the last report. The walk reports its last step
// whatever the pacer says. A report per step would cost a walk of small files more than the
// files themselves.
class ProgressPacer {
 public:
  static constexpr std::uint32_t kInterval = 50;

  explicit ProgressPacer(std::int64_t total, std::uint32_t interval = kInterval);

  // Whether a report is due with `position` of the total done.
  bool Due(std::int64_t position) const;
  // Notes a report made with `position` done.
  void Reported(std::int64_t position);
  // position * 100 / total, 0 without a total.
  std::int64_t PercentOf(std::int64_t position) const;

 private:
  std::int64_t total_;
  std::uint32_t interval_;
  std::int64_t reportedPercent_ = 0;
  std::uint32_t reportedAt_;
};

}  // namespace engine
