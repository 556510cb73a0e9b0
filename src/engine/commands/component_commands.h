#pragma once

namespace engine {

class CommandTable;

// Installs the commands that build and change the feature model and save or load the feature
// selections.
void RegisterComponentCommands(CommandTable& table);

}  // namespace engine
