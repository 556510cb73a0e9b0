/*
 * Drives the Wizard Loop. RunWizardLoop turns it on in the forward direction. StepWizardLoop walks
 * from the current line in flow.wizardDirection, passing over commented-out and Ignore lines. It
 * stops at the next Display Dialog and sets programCounter just after it. Meeting an End, or going
 * back to the Wizard Loop line, leaves the loop so that the code after the End runs next.
 */
#include <optional>

#include "engine/control_flow/flow_parts.h"
#include "engine/interpreter/script_run.h"

namespace engine {
namespace {

bool IsNavigable(const ScriptRun& run, size_t line) {
  return !run.IsCommentedOut(line) && run.CommandAt(line) != "Ignore";
}

std::optional<size_t> NextEnd(const ScriptRun& run, size_t from) {
  for (size_t line = from + 1; line < run.LineCount(); ++line)
    if (IsNavigable(run, line) && run.CommandAt(line) == "End") return line;
  return std::nullopt;
}

// The End runs next and does nothing but clear leftWizardLoop.
bool LeaveWizardLoop(ScriptRun& run, std::optional<size_t> end) {
  // Without an End the loop state is left unchanged and the caller gets false.
  if (!end) return false;
  run.flow.inWizardLoop = false;
  run.flow.leftWizardLoop = true;
  run.programCounter = *end + 1;
  return true;
}

}  // namespace

void RunWizardLoop(ScriptRun& run) {
  run.flow.inWizardLoop = true;
  run.flow.wizardDirection = 1;
}

bool StepWizardLoop(ScriptRun& run) {
  // A counter of 0 gives no current line to step from.
  if (run.programCounter == 0) return false;
  size_t line = run.CurrentLine();
  const int direction = run.flow.wizardDirection;
  if (direction == 0) return LeaveWizardLoop(run, NextEnd(run, line));  // cancelled
  for (;;) {
    if (direction > 0) {
      // Running off either end of the script returns false and leaves the loop flags unchanged.
      if (line + 1 >= run.LineCount()) return false;
      ++line;
    } else {
      if (line == 0) return false;
      --line;
    }
    if (!IsNavigable(run, line)) continue;
    const std::string& command = run.CommandAt(line);
    if (command == "Display Dialog") {
      run.programCounter = line + 1;
      return true;
    }
    if (command == "End") return LeaveWizardLoop(run, line);
    // Back from the first dialog: the wizard goes on after the loop.
    if (command == "Wizard Loop") return LeaveWizardLoop(run, NextEnd(run, line));
  }
}

}  // namespace engine
