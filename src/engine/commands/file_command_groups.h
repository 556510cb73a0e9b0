/*
 * Declares the registration functions that RegisterFileCommands calls in turn, each of which
 * installs its own group of file, folder or system commands into a CommandTable.
 */
#pragma once

// The parts of RegisterFileCommands, one per source file.
namespace engine {

// A forward declaration is enough, since the functions only take a reference.
class CommandTable;

void RegisterAccessCommands(CommandTable& table);
void RegisterBinaryFileCommands(CommandTable& table);
void RegisterTextFileCommands(CommandTable& table);
void RegisterFileQueryCommands(CommandTable& table);
void RegisterFileVersionCommands(CommandTable& table);
void RegisterIniSettingsCommand(CommandTable& table);
void RegisterFolderLocationCommand(CommandTable& table);
void RegisterNativeSettingsCommand(CommandTable& table);
void RegisterFolderRemovalCommands(CommandTable& table);
void RegisterSystemCommands(CommandTable& table);

}  // namespace engine
