#pragma once

#include "engine/script_lists.h"
#include "platform/service_slot.h"

namespace engine {

// Checks the script before it runs.
class ScriptChecker {
 public:
  virtual ~ScriptChecker() = default;
  // -1 when the script may run, else the index of the first faulty line.
  virtual int CompileScript(const ScriptLists& script, const ParameterLists& parameters) = 0;
};

// The checker in use: the built-in one unless another was installed.
ScriptChecker& GetScriptChecker();
using ScopedScriptChecker = platform::ServiceSlot<ScriptChecker>::Scoped;

}  // namespace engine
