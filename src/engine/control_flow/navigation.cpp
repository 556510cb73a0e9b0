// Moving through the script: the fetch of the next line, Wizard Loop navigation, labels, the
// terminate commands, and the table of control commands.
#include <charconv>
#include <limits>
#include <optional>
#include <string>

#include "engine/commands/command_fields.h"
#include "engine/conditions/integer_text.h"
#include "engine/control_flow/control_flow.h"
#include "engine/control_flow/flow_parts.h"
#include "engine/interpreter/command_table.h"
#include "engine/interpreter/script_run.h"
#include "engine/run_script.h"
#include "engine/variables/variable_expansion.h"
#include "utils/errors.h"
#include "utils/text_case.h"

namespace engine {
namespace {

bool IsNavigable(const ScriptRun& run, size_t line) { return run.IsNavigable(line); }

std::optional<size_t> NextEnd(const ScriptRun& run, size_t from) {
  for (size_t line = from + 1; line < run.LineCount(); ++line)
    if (IsNavigable(run, line) && run.CommandAt(line) == "End") return line;
  return std::nullopt;
}

// The End runs next and does nothing but clear leftWizardLoop.
bool LeaveWizardLoop(ScriptRun& run, std::optional<size_t> end) {
  if (!end) return false;
  run.flow.inWizardLoop = false;
  run.flow.leftWizardLoop = true;
  run.programCounter = *end + 1;
  return true;
}

// The exit code a script asks for; 0 for anything that is not a decimal integer. An integer that
// does not fit an int stands as the nearest one, so it ends the process like every code outside
// 0..255 instead of reading as "not a number" (0, success).
int ExitCodeOf(const std::string& text) {
  if (!IsIntegerText(text)) return 0;
  const char* first = text.data();
  if (*first == '+') ++first;
  int code = 0;
  auto [end, error] = std::from_chars(first, text.data() + text.size(), code);
  if (error == std::errc::result_out_of_range)
    return *first == '-' ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
  return code;
}

// The label table keeps line numbers; a label's name is field 1 of its line.
auto LabelNames(const ScriptRun& run) {
  return [&run](std::uint32_t line) { return run.FieldOf(line, 1); };
}

}  // namespace

void EndRunAtScriptEnd(ScriptRun& run) {
  run.programCounter = run.LineCount();
  run.EndLoop();
}

void FetchNextLine(ScriptRun& run) {
  // Without a pending skip RunSkipScans has nothing to do: most lines need not call it.
  const bool skipping = run.flow.skipToBranch || run.flow.skipToEnd;
  bool found = (!skipping || RunSkipScans(run)) && run.programCounter < run.LineCount();
  if (found) {
    TrackIncludeLevel(run);
    if (run.flow.inWizardLoop) {
      found = StepWizardLoop(run);
    } else {
      // The last line is taken even when it is to be passed over; the main loop then skips it.
      const size_t count = run.LineCount();
      size_t line = run.programCounter++;
      while (!IsNavigable(run, line) && run.programCounter < count) line = run.programCounter++;
    }
  }
  run.lineFetched = found;
  if (!found) EndRunAtScriptEnd(run);
}

void RunWizardLoop(ScriptRun& run) {
  run.flow.inWizardLoop = true;
  run.wizardDirection = 1;
}

bool StepWizardLoop(ScriptRun& run) {
  if (run.programCounter == 0) return false;
  size_t line = run.CurrentLine();
  const int direction = run.wizardDirection;
  if (direction == 0) return LeaveWizardLoop(run, NextEnd(run, line));  // cancelled
  for (;;) {
    if (direction > 0) {
      if (line + 1 >= run.LineCount()) return false;
      ++line;
    } else {
      if (line == 0) return false;
      --line;
    }
    if (!IsNavigable(run, line)) continue;
    const std::string_view command = run.CommandAt(line);
    if (command == "Display Dialog") {
      run.programCounter = line + 1;
      return true;
    }
    if (command == "End") return LeaveWizardLoop(run, line);
    // Back from the first dialog: the wizard goes on after the loop.
    if (command == "Wizard Loop") return LeaveWizardLoop(run, NextEnd(run, line));
  }
}

void FillLabelTable(ScriptRun& run) {
  run.labels.Clear();
  const utils::TextListView commands = run.Script().commands.View();  // every line is there
  const PreparedLines& prepared = run.Prepared();
  const std::uint8_t label = CommandTable::Instance().IndexOf("Label");
  for (size_t line = 0; line < run.LineCount(); ++line)
    if (prepared.MayBe(line, label) && commands[line] == "Label")
      run.labels.Add(static_cast<std::uint32_t>(line), LabelNames(run));
}

void RunGoToLabel(ScriptRun& run) {
  const std::uint32_t label = run.labels.Find(run.Field(1), LabelNames(run));
  if (label == LabelTable::kNone)
    throw utils::RuntimeError("Label \"" + RawField(run, 1) + "\" not found.");
  run.programCounter = label;  // the Label line is fetched next
  // The jump leaves every block and wizard loop; loops and include state stay.
  ControlFlowState& flow = run.flow;
  flow.branchTaken.clear();
  flow.skipToBranch = flow.skipToEnd = flow.endAfterSkip = false;
  flow.inWizardLoop = flow.leftWizardLoop = false;
}

void RunTerminateInstall(ScriptRun& run) { run.EndLoop(); }

void RunTerminateWithExitCode(ScriptRun& run) {
  SetExitCode(ExitCodeOf(ExpandVariables(run.Field(1))));
  run.EndLoop();
}

void RegisterControlFlowCommands(CommandTable& table) {
  table.Set("If", RunIf);
  table.Set("Else If", RunElseIf);
  table.Set("While", RunWhile);
  table.Set("Until", RunUntil);
  table.Set("Repeat", RunRepeat);
  table.Set("Wend", RunWend);
  table.Set("For Each", RunForEach);
  table.Set("Next", RunNext);
  table.Set("Break", RunBreak);
  table.Set("Continue", RunContinue);
  table.Set("GoTo Label", RunGoToLabel);
  table.Set("Wizard Loop", RunWizardLoop);
  table.Set("Return from Include Script", RunReturnFromIncludeScript);
  table.Set("Terminate Install", RunTerminateInstall);
  table.Set("Terminate with Exit Code", RunTerminateWithExitCode);
  table.Set("Comment", [](ScriptRun&) {});
}

}  // namespace engine
