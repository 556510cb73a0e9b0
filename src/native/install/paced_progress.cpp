#include "native/install/paced_progress.h"

#include <exception>

#include "engine/support/tick_count.h"
#include "native/install/native_processors.h"
#include "native/install/native_thread.h"

namespace native {

PacedProgress::PacedProgress(NativeThread& thread, std::int64_t total, std::uint32_t interval)
    : thread_(thread), total_(total), interval_(interval), reportedAt_(engine::TickCount()) {}

PacedProgress::~PacedProgress() {
  try {
    Finish();
  } catch (const std::exception&) {
    // The walk is ending on an error of its own; a report that fails now changes nothing.
  }
}

std::int64_t PacedProgress::PercentOf(std::int64_t position) const {
  if (total_ <= 0) return 0;
  return static_cast<std::int64_t>(static_cast<long double>(position) * 100 / total_);
}

bool PacedProgress::Report() {
  const bool go = AdvanceNativeProgress(thread_, pending_, text_);
  pending_ = 0;
  unreported_ = false;
  reportedPercent_ = PercentOf(position_);
  reportedAt_ = engine::TickCount();
  return go;
}

bool PacedProgress::Advance(std::int64_t weight, const std::string& text) {
  position_ += weight;
  pending_ += weight;
  unreported_ = true;
  text_ = text;
  if (PercentOf(position_) != reportedPercent_ ||
      engine::TicksSince(reportedAt_, engine::TickCount()) >= interval_)
    return Report();
  return !thread_.StopRequested();
}

void PacedProgress::Finish() {
  if (unreported_) Report();
}

}  // namespace native
