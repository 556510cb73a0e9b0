/*
 * Records worker progress in the PELK_th variables and passes reports to the installed progress
 * display, which by default shows nothing. The free and member ReportThreadProgress both end in
 * WriteThreadProgress, which writes its group under one engine lock hold, so no reader sees a
 * half-written set.
 */
#include "engine/hosts/progress_display.h"

#include "engine/commands/command_fields.h"
#include "engine/support/tick_count.h"
#include "engine/variables/engine_lock.h"
#include "engine/variables/variable_store.h"
#include "utils/errors.h"

namespace engine {
namespace {

class NoProgressDisplay : public ProgressDisplay {
 public:
  void UpdateProgressDialog(const std::string&, std::int64_t, std::int64_t, std::int64_t,
                            bool) override {}
};

}  // namespace

void ProgressDisplay::ReportThreadProgress(const std::string& text, std::int64_t progress,
                                           std::int64_t maximum, std::int64_t minimum) {
  WriteThreadProgress(text, progress, maximum, minimum);
}

void WriteThreadProgress(const std::string& text, std::int64_t progress, std::int64_t maximum,
                         std::int64_t minimum) {
  const EngineLockHold hold;
  // The tick is written first and on every report, including "$PELK$" and "$IGNORE$" ones.
  SetVariable("PELK_LastDelegateTick", std::to_string(TickCount()), "");
  std::string shown = text;
  // Re-reports the recorded group: each stored value that holds no integer is read as 0.
  if (text == "$PELK$") {
    shown = GetVariable("PELK_thProgressText");
    progress = ProgressInteger(GetVariable("PELK_thProgress")).value_or(0);
    maximum = ProgressInteger(GetVariable("PELK_thMax")).value_or(0);
    minimum = ProgressInteger(GetVariable("PELK_thMin")).value_or(0);
  }
  // A position of -1 leaves all three numbers as they were: ("Copying", -1, 100, 0) changes only
  // the text and the tick.
  if (progress != -1) {
    SetVariable("PELK_thMax", std::to_string(maximum), "");
    SetVariable("PELK_thMin", std::to_string(minimum), "");
    SetVariable("PELK_thProgress", std::to_string(progress), "");
  }
  // "$IGNORE$" keeps the old text; for "$PELK$" the stored text is written back unchanged.
  if (shown != "$IGNORE$") SetVariable("PELK_thProgressText", shown, "");
}

// StrictInteger raises RuntimeError on text that is not an integer; that case becomes nullopt
// here.
std::optional<std::int64_t> ProgressInteger(const std::string& text) {
  try {
    return StrictInteger(text);
  } catch (const utils::RuntimeError&) {
    return std::nullopt;
  }
}

void ReportThreadProgress(const std::string& text, std::int64_t progress, std::int64_t maximum,
                          std::int64_t minimum) {
  GetProgressDisplay().ReportThreadProgress(text, progress, maximum, minimum);
}

ProgressDisplay& GetProgressDisplay() {
  return platform::ServiceSlot<ProgressDisplay>::Get<NoProgressDisplay>();
}

}  // namespace engine
