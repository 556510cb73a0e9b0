#pragma once

#include <string>

namespace engine {

class CommandTable;
class ScriptRun;

// In a web build, makes the media block of the current line available before the line's files
// are needed. A failure shows its message (not in silent mode), then rolls back and ends the
// script (ABORTONERROR TRUE; answers false) or sets ABORTEDONERROR with the tag (answers true).
// Nothing is acquired once ABORTEDONERROR is set.
bool AcquireLineMediaBlock(ScriptRun& run, const std::string& abortTag);

// "Web Media Block" and "File Bag".
void RegisterMediaBlockCommands(CommandTable& table);

}  // namespace engine
