/*
 * Decides when a progress report is due by comparing the whole percentage and the ticks since the
 * last report against the values that Reported stored.
 */
#include "engine/support/progress_pacer.h"

#include <algorithm>

#include "engine/support/tick_count.h"

namespace engine {

ProgressPacer::ProgressPacer(std::int64_t total, std::uint32_t interval)
    : total_(total), interval_(interval), reportedAt_(TickCount()) {}

std::int64_t ProgressPacer::PercentOf(std::int64_t position) const {
  // A total of zero or less reads as 0 percent for every position.
  if (total_ <= 0) return 0;
  // Weights from a damaged log can put the position anywhere in the 64-bit range.
  const long double percent = static_cast<long double>(position) * 100 / total_;
  return static_cast<std::int64_t>(std::clamp<long double>(percent, 0, 100));
}

bool ProgressPacer::Due(std::int64_t position) const {
  return PercentOf(position) != reportedPercent_ ||
         TicksSince(reportedAt_, TickCount()) >= interval_;
}

void ProgressPacer::Reported(std::int64_t position) {
  reportedPercent_ = PercentOf(position);
  reportedAt_ = TickCount();
}

}  // namespace engine
