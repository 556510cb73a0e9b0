#pragma once

namespace engine {

class CommandTable;

// Installs the long-running commands that wait for a worker thread ("Run Program", "Run
// Program As", "Sleep", "Download File", "Extract 7Zip Archive", "Compress 7Zip Archive",
// "Find All Files") and "Run Script".
void RegisterWorkerCommands(CommandTable& table);

}  // namespace engine
