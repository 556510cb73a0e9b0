#include "engine/control_flow/flow_parts.h"
#include "engine/interpreter/script_run.h"

namespace engine {
namespace {

enum class Stop { kNone, kElse, kElseIf, kEnd };

// Fetches lines until a block line of the current If block (not commented out, not inside a
// nested If or Wizard Loop); with branchesToo an Else or Else If stops as well as an End.
Stop ScanBlock(ScriptRun& run, bool branchesToo) {
  int counter = 0;
  while (run.programCounter < run.LineCount()) {
    const size_t line = run.programCounter++;
    if (run.IsCommentedOut(line)) continue;
    const std::string& command = run.CommandAt(line);
    bool counted = false;
    if (command == "If" || command == "Wizard Loop") {
      ++counter;
      counted = true;
    } else if (command == "End") {
      --counter;
      counted = counter >= 0;
    }
    if (counted || counter > 0) continue;
    if (command == "End") return Stop::kEnd;
    if (!branchesToo) continue;
    if (command == "Else") return Stop::kElse;
    if (command == "Else If") return Stop::kElseIf;
  }
  return Stop::kNone;
}

// The End just scanned runs next and closes the block.
void RunEndNext(ScriptRun& run) {
  --run.programCounter;
  run.flow.endAfterSkip = true;
}

}  // namespace

bool RunSkipScans(ScriptRun& run) {
  ControlFlowState& flow = run.flow;
  if (flow.skipToBranch) {
    flow.skipToBranch = false;
    switch (ScanBlock(run, true)) {
      case Stop::kNone:
        return false;
      case Stop::kElse:  // the Else branch runs: the block has taken a branch now
        if (!flow.branchTaken.empty()) flow.branchTaken.back() = true;
        break;
      case Stop::kElseIf:  // evaluated next
        if (!flow.skipToEnd) --run.programCounter;
        break;
      case Stop::kEnd:
        RunEndNext(run);
        break;
    }
  }
  if (flow.skipToEnd) {
    flow.skipToEnd = false;
    if (ScanBlock(run, false) == Stop::kNone) return false;
    RunEndNext(run);
  }
  return true;
}

}  // namespace engine
