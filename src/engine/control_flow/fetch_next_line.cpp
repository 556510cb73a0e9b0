#include "engine/control_flow/control_flow.h"
#include "engine/control_flow/flow_parts.h"
#include "engine/interpreter/script_run.h"

namespace engine {

void EndRunAtScriptEnd(ScriptRun& run) {
  run.programCounter = run.LineCount();
  run.EndLoop();
}

void FetchNextLine(ScriptRun& run) {
  bool found = RunSkipScans(run) && run.programCounter < run.LineCount();
  if (found) {
    TrackIncludeLevel(run);
    if (run.flow.inWizardLoop) {
      found = StepWizardLoop(run);
    } else {
      // The last line is taken even when it is to be passed over; the main loop then skips it.
      const size_t count = run.LineCount();
      size_t line = run.programCounter++;
      while ((run.IsCommentedOut(line) || run.CommandAt(line) == "Ignore") &&
             run.programCounter < count)
        line = run.programCounter++;
    }
  }
  run.lineFetched = found;
  if (!found) EndRunAtScriptEnd(run);
}

}  // namespace engine
