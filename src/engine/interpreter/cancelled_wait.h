#pragma once

#include <string>

namespace engine {

class ScriptRun;

// What every wait for a thread does once the thread ended after the user cancelled: unless a
// failure was already accepted (ABORTEDONERROR) or the run is silent, the "Setup cancelled"
// box; then, with ABORTONERROR TRUE, the native changes are rolled back and the run ends;
// otherwise ABORTEDONERROR becomes "TRUE" with the waiting command's cancel tag and the script
// goes on. Answers true when the run ends.
bool HandleCancelledWait(ScriptRun& run, const std::string& cancelTag);

}  // namespace engine
