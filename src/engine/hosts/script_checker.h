#pragma once

#include "engine/script_lists.h"

namespace engine {

// Checks the script before it runs: -1 when it may run, else the index of the first faulty
// line.
int CompileScript(const ScriptLists& script, const ParameterLists& parameters);

}  // namespace engine
