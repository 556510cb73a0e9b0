#include "engine/control_flow/control_flow.h"
#include "engine/control_flow/flow_parts.h"
#include "engine/interpreter/script_run.h"

namespace engine {

void RunIf(ScriptRun& run) {
  const bool holds = LineConditionHolds(run);
  OpenIfBlock(run, holds);
  if (!holds) run.flow.skipToBranch = true;
}

void RunElseIf(ScriptRun& run) {
  const bool holds = LineConditionHolds(run);
  // The bookkeeping lets an Else If through only when its block has taken no branch yet, or when
  // no block is open (the run jumped into the block by GoTo Label): then it opens one.
  if (run.flow.branchTaken.empty())
    OpenIfBlock(run, holds);
  else if (holds)
    run.flow.branchTaken.back() = true;
  if (!holds) run.flow.skipToBranch = true;
}

void RunWhile(ScriptRun& run) {
  if (LineConditionHolds(run))
    run.loopStack.push_back("While");
  else
    JumpLoop(run, false, false, false);
}

void RunUntil(ScriptRun& run) {
  if (LineConditionHolds(run))
    PopLoop(run);
  else
    JumpLoop(run, true, false, false);  // removes the loop's entry; its Repeat adds it again
}

}  // namespace engine
