/*
 * Runs a script on the main thread and ensures that the end-of-run steps follow both a normal
 * return and a thrown error, so an error reaches the caller only after clean-up.
 */
#include "engine/run_script.h"

#include "engine/control_flow/control_flow.h"
#include "engine/interpreter/command_table.h"
#include "engine/interpreter/end_of_run.h"
#include "engine/interpreter/script_run.h"
#include "ui/event_loop.h"

namespace engine {
bool RunScript(const ScriptLists& script, const ParameterLists& parameters,
               const LineCallback& lineCallback, const std::string& setupFilePath,
               bool reportAnotherInstance, std::optional<PreparedLines> prepared) {
  ui::RequireMainThread("RunScript");
  // An absent prepared set becomes an empty PreparedLines, which the run then fills itself.
  ScriptRun run(script, parameters, std::move(prepared).value_or(PreparedLines{}));
  ScriptCall call{script, parameters, lineCallback, setupFilePath, reportAnotherInstance};
  bool result = false;
  try {
    result = ExecuteScript(run, call);
  } catch (...) {
    RunEndOfRunSteps(run);
    throw;
  }
  RunEndOfRunSteps(run);
  return result;
}

}  // namespace engine
