#pragma once

#include <string>

// What "Apply Changes" keeps of an installed product in the engine cache, and removes again:
// the bundle copy with its state, action states and instance file, and the product's redirect
// file that names its revision folder.
namespace engine {

class ScriptRun;

// The engine cache root of the installed copy: the scope that also keeps the product's undo
// logs and the end-of-run state save, so that one product never gets two engine caches.
std::string InstalledCacheRoot(const ScriptRun& run);

// Writes the installed copy of the running setup into the product's revision folder: the
// bundle, the state file, the ".par" file, the undo logs committed (the install is done), then
// instance.dat and the redirect file last, so that a copy that is named is complete. Raises
// (RuntimeError, IoError) at the first failure, before instance.dat and the redirect are
// written; the rollback stays allowed then.
void WriteInstalledCopy(ScriptRun& run);

// Removes the installed revision folder (moved aside to the cache's "~n" when something in it
// cannot be deleted) when REMOVE is TRUE and SAVEDATA is not; the run then saves no state.
// Raises for a revision code that would name the whole cache, and when the folder can be
// neither removed nor moved aside.
void RemoveInstalledCopy(ScriptRun& run);

}  // namespace engine
