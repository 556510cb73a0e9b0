#pragma once

namespace engine {

class CommandTable;

// Installs the commands that compute a value into a script variable: assignment, arithmetic,
// text formatting, search and replace, splitting, regular expressions, case and path
// conversions, GUIDs and localised texts.
void RegisterValueCommands(CommandTable& table);

}  // namespace engine
