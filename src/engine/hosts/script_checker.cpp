#include "engine/hosts/script_checker.h"

#include "engine/checker/compile_script.h"

namespace engine {
namespace {

// Checker in use by default: it forwards to the real compile step, so every run is checked unless
// a test installs another checker through the service slot.
class CompilingChecker : public ScriptChecker {
 public:
  std::int32_t CompileScript(const ScriptLists& script, const ParameterLists& parameters,
                             const PreparedLines& prepared, std::string& message) override {
    return engine::CompileScript(script, parameters, prepared, message);
  }
};

}  // namespace

ScriptChecker& GetScriptChecker() {
  return platform::ServiceSlot<ScriptChecker>::Get<CompilingChecker>();
}

}  // namespace engine
