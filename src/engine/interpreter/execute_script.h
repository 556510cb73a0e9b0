#pragma once

#include <functional>
#include <string>

#include "engine/script_lists.h"

namespace engine {

// Asked before every command with the 1-based number of the line about to run; false ends the
// script.
using LineCallback = std::function<bool(size_t)>;

class ScriptRun;

struct ScriptCall {
  const ScriptLists& script;
  const ParameterLists& parameters;
  LineCallback lineCallback;  // may be empty
  std::string setupFilePath;
  bool reportAnotherInstance = false;
};

// Prepares the run, walks the script line by line and tidies up. False only when
// reportAnotherInstance is set and another run holds the single-instance lock.
bool ExecuteScript(ScriptRun& run, const ScriptCall& call);

// The end of a run: the single-instance lock released, the dialog pool ended, the run's lists
// freed.
void ExitScript(ScriptRun& run);

}  // namespace engine
