#include <charconv>
#include <string>

#include "engine/control_flow/flow_parts.h"
#include "engine/interpreter/script_run.h"
#include "engine/run_script.h"
#include "engine/variables/variable_expansion.h"
#include "utils/errors.h"
#include "utils/text_case.h"

namespace engine {
namespace {

// The exit code a script asks for; 0 for anything that is not a decimal int.
int ExitCodeOf(const std::string& text) {
  int code = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;
  auto [end, error] = std::from_chars(first, last, code);
  return first == last || error != std::errc() || end != last ? 0 : code;
}

}  // namespace

void RunGoToLabel(ScriptRun& run) {
  const std::string wanted = utils::UpperCase(run.Field(1));
  const auto& labels = run.labelTable;
  for (size_t i = 0; i + 1 < labels.size(); i += 2) {
    if (labels[i] != wanted) continue;
    run.programCounter = std::stoul(labels[i + 1]);  // the Label line is fetched next
    // The jump leaves every block and wizard loop; loops and include state stay.
    ControlFlowState& flow = run.flow;
    flow.branchTaken.clear();
    flow.skipToBranch = flow.skipToEnd = flow.endAfterSkip = false;
    flow.inWizardLoop = flow.leftWizardLoop = false;
    return;
  }
  throw utils::RuntimeError("Label \"" + run.Field(1) + "\" not found.");
}

void RunTerminateInstall(ScriptRun& run) { run.EndLoop(); }

void RunTerminateWithExitCode(ScriptRun& run) {
  SetExitCode(ExitCodeOf(ExpandVariables(run.Field(1))));
  run.EndLoop();
}

}  // namespace engine
