#pragma once

#include <string>

namespace engine {

class CommandTable;
class ScriptRun;

// The install-type commands hand their work to the native engine (engine/hosts/native_engine.h);
// "Apply Changes" runs the queued install or the uninstall and answers how it went.
void RegisterNativeCommands(CommandTable& table);

// Hands the current line's command to the native engine; a hand-over that failed or was
// cancelled ends the script (answers false), as a cancelled worker does.
bool HandOverNativeAction(ScriptRun& run, const std::string& command);

struct DelayedInstallOutcome {
  bool ok = false;  // false: a cancel met ABORTONERROR, or the sources were not found
  int result = 0;   // the engine's result of the queued install (1 done, 0 stopped, -1 failed)
  std::string errorText;
};
// Performs the queued entries; one that does not complete rolls this run's changes back when
// rollback is allowed. The outcome is the install's, taken before that rollback.
DelayedInstallOutcome RunDelayedInstall(ScriptRun& run);

}  // namespace engine
