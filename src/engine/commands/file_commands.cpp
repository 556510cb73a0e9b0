/*
 * Implements RegisterFileCommands by calling each group's registration function in turn on the
 * same command table, so that a single call installs all file, folder and system commands.
 */
#include "engine/commands/file_commands.h"

#include "engine/commands/file_command_groups.h"

namespace engine {

void RegisterFileCommands(CommandTable& table) {
  RegisterAccessCommands(table);
  RegisterBinaryFileCommands(table);
  RegisterTextFileCommands(table);
  RegisterFileQueryCommands(table);
  RegisterFileVersionCommands(table);
  RegisterIniSettingsCommand(table);
  RegisterFolderLocationCommand(table);
  RegisterNativeSettingsCommand(table);
  RegisterFolderRemovalCommands(table);
  RegisterSystemCommands(table);
}

}  // namespace engine
