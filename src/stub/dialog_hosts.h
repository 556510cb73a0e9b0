#pragma once

namespace stub {

// Connects the engine's dialog host and progress display to the dialog runtime for the rest of
// the process.
void InstallDialogHosts();

}  // namespace stub
