#pragma once

#include <cstdint>
#include <string>

#include "engine/interpreter/prepared_lines.h"
#include "engine/script_lists.h"
#include "platform/service_slot.h"

namespace engine {

// The check the interpreter runs before a script's first line (engine/checker/ is the real
// one). Tests of the interpreter's own handling of scripts the check refuses install another.
class ScriptChecker {
 public:
  virtual ~ScriptChecker() = default;
  // -1 when the script may run; otherwise the faulty line's index (or kUnbalancedBlocks) and
  // the message saying why.
  // prepared: the lines prepared for the run (PrepareLines), also for the check; they may carry
  // the check's outcome already.
  virtual std::int32_t CompileScript(const ScriptLists& script, const ParameterLists& parameters,
                                     const PreparedLines& prepared, std::string& message) = 0;
};

// The checker in use: the real one unless another was installed.
ScriptChecker& GetScriptChecker();
using ScopedScriptChecker = platform::ServiceSlot<ScriptChecker>::Scoped;

}  // namespace engine
