#pragma once

#include <cstdint>
#include <string>

#include "engine/support/progress_pacer.h"

namespace native {

class NativeThread;

// The progress of a walk over many small steps, reported through AdvanceNativeProgress at a
// bounded rate: when the walk's whole percentage changes, when `interval` milliseconds have
// passed since the last report, and always for the last step (Finish). A report per step would
// cost a walk of small files more than the files themselves. What is seen in the end (the
// position and the text of the last step) is what a report per step leaves.
class PacedProgress {
 public:
  PacedProgress(NativeThread& thread, std::int64_t total,
                std::uint32_t interval = engine::ProgressPacer::kInterval);
  ~PacedProgress();
  PacedProgress(const PacedProgress&) = delete;
  PacedProgress& operator=(const PacedProgress&) = delete;

  // One step of `weight` with its text; false when a stop was requested.
  bool Advance(std::int64_t weight, const std::string& text);
  // Reports the steps not reported yet; done at the latest when it goes away, so the last step
  // is reported however the walk ends.
  void Finish();

 private:
  bool Report();

  NativeThread& thread_;
  engine::ProgressPacer pacer_;
  std::int64_t position_ = 0;  // the walk's own, pending weight included
  std::int64_t pending_ = 0;   // weight not reported yet
  bool unreported_ = false;    // a step not reported yet (its weight may be 0)
  std::string text_;           // the text of the last step
};

}  // namespace native
