#pragma once

#include <cstdint>
#include <optional>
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
  // Any thread: records a worker's progress in the thread progress variables (see
  // WriteThreadProgress); a dialog runtime may do more.
  virtual void ReportThreadProgress(const std::string& text, std::int64_t progress,
                                    std::int64_t maximum, std::int64_t minimum);
};

// What every progress report writes, as one group under one hold of the variable lock: the
// delegate tick always; maximum, minimum and position unless the position is -1; the text
// unless it is "$IGNORE$". The text "$PELK$" re-reports the recorded group.
void WriteThreadProgress(const std::string& text, std::int64_t progress, std::int64_t maximum,
                         std::int64_t minimum);

// The number a progress value (PROGRESS, PELK_thProgress, PELK_thMax, PELK_thMin, a bar's
// percentage variable) holds, read as every integer field is (an optional sign and decimal
// digits); nullopt when it holds no integer.
std::optional<std::int64_t> ProgressInteger(const std::string& text);

// Any thread: GetProgressDisplay().ReportThreadProgress.
void ReportThreadProgress(const std::string& text, std::int64_t progress, std::int64_t maximum,
                          std::int64_t minimum);

ProgressDisplay& GetProgressDisplay();
using ScopedProgressDisplay = platform::ServiceSlot<ProgressDisplay>::Scoped;

}  // namespace engine
