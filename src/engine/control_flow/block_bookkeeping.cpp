#include "engine/control_flow/control_flow.h"
#include "engine/control_flow/flow_parts.h"
#include "engine/interpreter/script_run.h"

namespace engine {

void OpenIfBlock(ScriptRun& run, bool branchTaken) { run.flow.branchTaken.push_back(branchTaken); }

void CloseIfBlock(ScriptRun& run) {
  // An End whose If this run never saw (after a GoTo Label) closes nothing.
  if (!run.flow.branchTaken.empty()) run.flow.branchTaken.pop_back();
}

bool BlockBookkeeping(ScriptRun& run) {
  ControlFlowState& flow = run.flow;
  const std::string& command = run.command;
  if (flow.endAfterSkip && command == "End") {
    CloseIfBlock(run);
    flow.endAfterSkip = false;
    return true;
  }
  // An Else is only reached by running off the end of the branch before it.
  if (command == "Else") {
    flow.skipToEnd = true;
    return true;
  }
  if (!flow.branchTaken.empty() && !flow.leftWizardLoop) {
    // An Else If after a taken branch is skipped; one whose block has taken no branch yet was
    // reached by a skip scan and is evaluated by its handler.
    if (command == "Else If" && flow.branchTaken.back()) {
      flow.skipToEnd = true;
      return true;
    }
    if (command == "End") {
      CloseIfBlock(run);
      return true;
    }
  }
  flow.leftWizardLoop = false;
  return false;
}

}  // namespace engine
