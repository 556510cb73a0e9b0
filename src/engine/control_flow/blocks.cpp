// If blocks: the line conditions, If and Else If, the End / Else bookkeeping and the scans that
// skip the branches that do not run.
#include "engine/conditions/condition_operators.h"
#include "engine/control_flow/control_flow.h"
#include "engine/control_flow/flow_parts.h"
#include "engine/interpreter/script_run.h"
#include "engine/support/script_text.h"
#include "engine/variables/variable_expansion.h"
#include "engine/variables/variable_references.h"
#include "engine/variables/variable_store.h"

namespace engine {
namespace {

void OpenIfBlock(ScriptRun& run, bool branchTaken) { run.flow.branchTaken.push_back(branchTaken); }

void CloseIfBlock(ScriptRun& run) {
  // An End whose If this run never saw (after a GoTo Label) closes nothing.
  if (!run.flow.branchTaken.empty()) run.flow.branchTaken.pop_back();
}

enum class Stop { kNone, kElse, kElseIf, kEnd };

// Fetches lines until a block line of the current If block (not commented out, not inside a
// nested If or Wizard Loop); with branchesToo an Else or Else If stops as well as an End.
Stop ScanBlock(ScriptRun& run, bool branchesToo) {
  int counter = 0;
  while (run.programCounter < run.LineCount()) {
    const size_t line = run.programCounter++;
    if (run.IsCommentedOut(line)) continue;
    const std::string_view command = run.CommandAt(line);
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

bool LineConditionHolds(const ScriptRun& run) {
  std::string variable(run.Field(1));
  const std::string_view op = run.Field(2);
  std::string value(run.Field(3));
  if (!run.currentLanguage.empty()) {
    const std::string_view key = run.Field(0);
    variable = TranslateScriptText(variable, key, 1);
    value = TranslateScriptText(value, key, 2);
  }
  bool result = false;
  if (op == kVariableDefinedOperator) {
    result = VariableExists(variable);  // the bare name, as written
  } else {
    std::string name = VariableNameOf(variable);
    if (name.empty()) name = variable;
    result = CompareConditionValues(op, ExpandVariables(GetVariable(name)), ExpandVariables(value));
  }
  return ConditionHolds(result, run.Field(4));
}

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

namespace {

// The bookkeeping of a line whose command begins with an E; answers whether it handled the line.
// Kept apart so that the far more common other lines pass through a small function.
[[gnu::noinline]] bool BlockLineBookkeeping(ScriptRun& run) {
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
  return false;
}

}  // namespace

bool BlockBookkeeping(ScriptRun& run) {
  // End, Else and Else If all begin with an E.
  const std::string& command = run.command;
  if (!command.empty() && command.front() == 'E' && BlockLineBookkeeping(run)) return true;
  run.flow.leftWizardLoop = false;
  return false;
}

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
