/*
 * Batches a walk's steps into fewer AdvanceNativeProgress calls. Advance adds each step's weight
 * to a pending sum and reports it once the pacer finds a report due; otherwise it only checks for
 * a stop. Finish, also run by the destructor, reports what is left.
 */
#include "native/install/paced_progress.h"

#include <exception>

#include "engine/features/byte_counts.h"
#include "native/install/native_processors.h"
#include "native/install/native_thread.h"

namespace native {

PacedProgress::PacedProgress(NativeThread& thread, std::int64_t total, std::uint32_t interval)
    : thread_(thread), pacer_(total, interval) {}

PacedProgress::~PacedProgress() {
  try {
    Finish();
  } catch (const std::exception&) {
    // The walk is ending on an error of its own; a report that fails now changes nothing.
  }
}

bool PacedProgress::Report() {
  const bool go = AdvanceNativeProgress(thread_, pending_, text_);
  pending_ = 0;
  unreported_ = false;
  // The pacer times the next report from this position, with the pending weight already handed
  // over.
  pacer_.Reported(position_);
  return go;
}

bool PacedProgress::Advance(std::int64_t weight, const std::string& text) {
  position_ = engine::SaturatingAdd(position_, weight);
  pending_ = engine::SaturatingAdd(pending_, weight);
  unreported_ = true;
  text_ = text;
  if (pacer_.Due(position_)) return Report();
  return !thread_.StopRequested();
}

void PacedProgress::Finish() {
  if (unreported_) Report();
}

}  // namespace native
