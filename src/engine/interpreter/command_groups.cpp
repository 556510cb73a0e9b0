#include "engine/interpreter/command_groups.h"

#include "engine/commands/file_commands.h"
#include "engine/commands/value_commands.h"
#include "engine/control_flow.h"
#include "engine/evaluate_expression_command.h"

namespace engine {

void InstallCommandGroups(CommandTable& table) {
  RegisterControlFlowCommands(table);
  RegisterEvaluateExpressionCommand(table);
  RegisterFileCommands(table);
  RegisterValueCommands(table);
}

}  // namespace engine
