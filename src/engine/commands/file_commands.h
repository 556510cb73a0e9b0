#pragma once

namespace engine {

class CommandTable;

// The commands that query and change files, folders and the system at once, on the main thread
// (nothing of theirs is recorded for undo).
void RegisterFileCommands(CommandTable& table);

// Closes the text file that "Read from Text File" keeps open between lines, if any; the end of
// the run calls it.
void CloseOpenTextFile();

}  // namespace engine
