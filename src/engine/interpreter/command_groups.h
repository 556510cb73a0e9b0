#pragma once

namespace engine {

class CommandTable;

// Lets every command group of the engine fill its entries of the dispatch table.
void InstallCommandGroups(CommandTable& table);

}  // namespace engine
