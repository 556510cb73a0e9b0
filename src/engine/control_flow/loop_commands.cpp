#include "engine/control_flow/control_flow.h"
#include "engine/control_flow/flow_parts.h"
#include "engine/interpreter/script_run.h"

namespace engine {

void RunRepeat(ScriptRun& run) { run.loopStack.push_back("Repeat"); }

void RunWend(ScriptRun& run) {
  JumpLoop(run, false, false, false);  // the While runs again and adds the loop once more
  PopLoop(run);
}

void RunNext(ScriptRun& run) { JumpLoop(run, false, false, false); }

void RunBreak(ScriptRun& run) {
  const std::string kind = InnermostLoop(run, "Break");
  JumpLoop(run, false, false, false);
  if (kind == "For Each" && run.forEachStates.size() >= 3)
    DropForEachState(run, run.forEachStates.size() - 3);
  PopLoop(run);
}

void RunContinue(ScriptRun& run) {
  const std::string kind = InnermostLoop(run, "Continue");
  JumpLoop(run, false, false, false);
  // The heads of these loops add their entry again; a For Each finds its state and does not.
  if (kind == "While" || kind == "Repeat") PopLoop(run);
}

}  // namespace engine
