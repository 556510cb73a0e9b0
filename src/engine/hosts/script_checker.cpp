#include "engine/hosts/script_checker.h"

#include "engine/checker/compile_script.h"
#include "platform/service_slot.h"

namespace engine {
namespace {

class CompilingChecker : public ScriptChecker {
 public:
  std::int32_t Check(const ScriptLists& script, const ParameterLists& parameters,
                     std::string& message) override {
    return CompileScript(script, parameters, message);
  }
};

}  // namespace

ScriptChecker& GetScriptChecker() {
  return platform::ServiceSlot<ScriptChecker>::Get<CompilingChecker>();
}

}  // namespace engine
