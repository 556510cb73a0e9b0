#include "engine/hosts/script_checker.h"

namespace engine {

// Stand-in until the script checker is built: every script may run.
int CompileScript(const ScriptLists& /*script*/, const ParameterLists& /*parameters*/) {
  return -1;
}

}  // namespace engine
