#pragma once

#include <string>
#include <string_view>

namespace engine {

class ScriptRun;

// The marker in a "Set Variable" name field after which a truth text says whether the state
// file keeps the variable: "NAME$PELK$PELK$TRUE".
inline constexpr const char* kPersistMarker = "$PELK$PELK$";

// "Set Variable": assigns the value and applies the side effects of the engine's setting
// variables (NATIVE_LOGGING, ABORT, PROGRESS, PROGRESSTEXT).
void RunSetVariable(ScriptRun& run);

}  // namespace engine
