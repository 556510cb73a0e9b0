#pragma once

#include <cstdint>
#include <string>

#include "engine/script_lists.h"

namespace engine {

// The check the interpreter runs before a script's first line (engine/checker/ is the real
// one). Tests of the interpreter's own handling of scripts the check refuses install another.
class ScriptChecker {
 public:
  virtual ~ScriptChecker() = default;
  // -1 when the script may run; otherwise the faulty line's index (or kUnbalancedBlocks) and
  // the message saying why.
  virtual std::int32_t Check(const ScriptLists& script, const ParameterLists& parameters,
                             std::string& message) = 0;
};

// The installed checker (platform::ServiceSlot<ScriptChecker>), else the real one.
ScriptChecker& GetScriptChecker();

}  // namespace engine
