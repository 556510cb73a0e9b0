#pragma once

#include "engine/interpreter/prepared_lines.h"
#include "engine/script_lists.h"

namespace stub {

// Opens the dialog pool on the support folder and loads the dialog of every active
// "Display Dialog" line (exact command name; "C" lines are commented out), keyed by line index.
// prepared: the script's prepared lines when they are at hand, so that only the lines whose
// prepared command may be "Display Dialog" are compared.
void PreloadDialogs(const engine::ScriptLists& script, const engine::ParameterLists& parameters,
                    const engine::PreparedLines* prepared = nullptr);

}  // namespace stub
