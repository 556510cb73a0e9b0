/*
 * Gathers the registration calls of every command group, each filling its own names in the shared
 * CommandTable.
 */
#include "engine/interpreter/command_groups.h"

#include "engine/commands/component_commands.h"
#include "engine/commands/dialog_commands.h"
#include "engine/commands/file_commands.h"
#include "engine/commands/media_block_commands.h"
#include "engine/commands/native_commands.h"
#include "engine/commands/value_commands.h"
#include "engine/commands/worker_commands.h"
#include "engine/conditions/evaluate_expression_command.h"
#include "engine/control_flow/control_flow.h"

namespace engine {

// Each group goes through CommandTable::Set, which raises for a name outside the table; a name set
// twice keeps the later handler, so this order matters.
void InstallCommandGroups(CommandTable& table) {
  RegisterControlFlowCommands(table);
  RegisterEvaluateExpressionCommand(table);
  RegisterFileCommands(table);
  RegisterComponentCommands(table);
  RegisterDialogCommands(table);
  RegisterValueCommands(table);
  RegisterWorkerCommands(table);
  RegisterNativeCommands(table);
  RegisterMediaBlockCommands(table);
}

}  // namespace engine
