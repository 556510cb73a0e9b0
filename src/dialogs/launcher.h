#pragma once

#include <string>
#include <vector>

namespace dialogs {

// The launcher inside a file-type bundle: the hidden pool form is its only form, and the
// documents handed to it (on Linux the process arguments) are its drop. Answers the process
// exit code.
int RunLauncherPersonality(const std::vector<std::string>& documents);

}  // namespace dialogs
