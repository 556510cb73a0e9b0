#pragma once

#include <string>

namespace native {

// The programs folder of the scope (all users when root), with a trailing "/" unless empty.
std::string GetProgramFilesBase();
bool IsRootUser();
// Whether administrator rights would be granted now (through the elevation layer).
bool ProbeAdminAuthorization();

}  // namespace native
