/*
 * Binds each control-flow command name to its handler in the command table. Any name set twice
 * keeps the handler given last.
 */
#include "engine/control_flow/control_flow.h"
#include "engine/control_flow/flow_parts.h"
#include "engine/interpreter/command_table.h"

namespace engine {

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
  // A handler that does nothing, so Comment lines are found in the table yet change nothing.
  table.Set("Comment", [](ScriptRun&) {});
}

}  // namespace engine
