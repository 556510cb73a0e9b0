#pragma once

#include <functional>

#include "ui/worker_run.h"

// The waits of the media acquisition for its workers, each with its own watchdog timer.
namespace native {

inline constexpr const char* kGrabMediaTimer = "thyTimer";
inline constexpr const char* kExtractMediaTimer = "thxTimer";
inline constexpr const char* kCopyMediaTimer = "thzTimer";

// Starts the worker and waits until it finishes. Once a cancel is seen, the worker is asked to
// stop and the watchdog gives up on it at the first tick without a progress report since the
// one before. Answers whether the wait saw a cancel.
bool WaitForMediaWorker(ui::WorkerRun& worker, const char* timerName,
                        const std::function<void()>& start);

}  // namespace native
