#include "engine/hosts/progress_display.h"

#include <mutex>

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

std::int64_t IntegerOrZero(const std::string& text) {
  try {
    size_t used = 0;
    std::int64_t value = std::stoll(text, &used);
    return used == text.size() ? value : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

void ProgressDisplay::ReportThreadProgress(const std::string& text, std::int64_t progress,
                                           std::int64_t maximum, std::int64_t minimum) {
  WriteThreadProgress(text, progress, maximum, minimum);
}

void WriteThreadProgress(const std::string& text, std::int64_t progress, std::int64_t maximum,
                         std::int64_t minimum) {
  std::lock_guard<std::recursive_mutex> hold(EngineLock());
  SetVariable("PELK_LastDelegateTick", std::to_string(TickCount()), "");
  std::string shown = text;
  if (text == "$PELK$") {
    shown = GetVariable("PELK_thProgressText");
    progress = IntegerOrZero(GetVariable("PELK_thProgress"));
    maximum = IntegerOrZero(GetVariable("PELK_thMax"));
    minimum = IntegerOrZero(GetVariable("PELK_thMin"));
  }
  if (progress != -1) {
    SetVariable("PELK_thMax", std::to_string(maximum), "");
    SetVariable("PELK_thMin", std::to_string(minimum), "");
    SetVariable("PELK_thProgress", std::to_string(progress), "");
  }
  if (shown != "$IGNORE$") SetVariable("PELK_thProgressText", shown, "");
}

void ReportThreadProgress(const std::string& text, std::int64_t progress, std::int64_t maximum,
                          std::int64_t minimum) {
  GetProgressDisplay().ReportThreadProgress(text, progress, maximum, minimum);
}

ProgressDisplay& GetProgressDisplay() {
  return platform::ServiceSlot<ProgressDisplay>::Get<NoProgressDisplay>();
}

}  // namespace engine
