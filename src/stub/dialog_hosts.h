#pragma once

namespace stub {

// Connects the engine's dialog host and progress display to the dialog pool for the rest of
// the run. The language form is not part of the dialog runtime yet: the preselected language
// is taken, as without dialogs.
void InstallDialogHosts();

}  // namespace stub
