#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "ui/event_loop.h"

namespace testing_support {

// Starts the worker and keeps the main loop going until its finished flag is set; asks it to
// stop once stopWhen holds. Answers how long the worker took to finish after the stop request.
template <typename Run, typename Start>
std::chrono::steady_clock::duration RunToEnd(const std::shared_ptr<Run>& run, Start start,
                                             const std::function<bool()>& stopWhen = nullptr) {
  using Clock = std::chrono::steady_clock;
  start(run);
  std::optional<Clock::time_point> stopAsked;
  while (!run->finished) {
    ui::MainLoop().WaitForEvent(std::chrono::milliseconds(20));
    if (!stopAsked && stopWhen && stopWhen()) {
      run->RequestStop();
      stopAsked = Clock::now();
    }
  }
  return stopAsked ? Clock::now() - *stopAsked : Clock::duration::zero();
}

}  // namespace testing_support
