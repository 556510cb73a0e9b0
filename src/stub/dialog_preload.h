#pragma once

#include "engine/script_lists.h"

namespace stub {

// Opens the dialog pool on the support folder and loads the dialog of every active
// "Display Dialog" line (exact command name; "C" lines are commented out), keyed by line index.
void PreloadDialogs(const engine::ScriptLists& script, const engine::ParameterLists& parameters);

}  // namespace stub
