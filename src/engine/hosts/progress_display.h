#pragma once

#include <cstdint>
#include <string>

#include "platform/service_slot.h"

namespace engine {

// What the engine needs of the dialog runtime's progress display, which lies above the engine;
// the start-up installs the real one. Without it (no dialogs) nothing is displayed.
class ProgressDisplay {
 public:
  virtual ~ProgressDisplay() = default;
  // Writes progress into the dialog on screen. The text "$PELK$" takes text and numbers from
  // the thread progress variables; copyCancel copies the cancel request to the workers' flag.
  virtual void UpdateProgressDialog(const std::string& text, std::int64_t progress,
                                    std::int64_t maximum, std::int64_t minimum,
                                    bool copyCancel) = 0;
  // Any thread: records a progress report in the thread progress variables and the delegate
  // tick.
  virtual void ReportThreadProgress(const std::string& text, std::int64_t progress,
                                    std::int64_t maximum, std::int64_t minimum) = 0;
};

ProgressDisplay& GetProgressDisplay();
using ScopedProgressDisplay = platform::ServiceSlot<ProgressDisplay>::Scoped;

}  // namespace engine
