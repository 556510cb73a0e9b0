#pragma once

#include <string>

// Places of this revision in the engine cache that no command of the runtime uses.
namespace native {

// The engine cache root for the ALLUSERS value + RevisionCode + "/", created with the folders
// below the root one at a time, never through a link. Raises utils::RuntimeError for a revision
// code that is no plain folder name and IoError when the folder cannot be made.
std::string RevisionCacheFolder();

// The first name RevisionCacheFolder() + "move." + n (n = 0, 1, ...) that is free, created
// empty (owner-only, never an existing entry or a link). Raises IoError when none can be made.
std::string NewMoveFileName();

}  // namespace native
