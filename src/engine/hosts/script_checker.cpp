#include "engine/hosts/script_checker.h"

namespace engine {
namespace {

// Stand-in until the script checker is built: every script may run.
class AcceptEveryScript : public ScriptChecker {
 public:
  int CompileScript(const ScriptLists& /*script*/, const ParameterLists& /*parameters*/) override {
    return -1;
  }
};

}  // namespace

ScriptChecker& GetScriptChecker() {
  return platform::ServiceSlot<ScriptChecker>::Get<AcceptEveryScript>();
}

}  // namespace engine
