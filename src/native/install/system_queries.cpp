/*
 * Answers questions about the user's rights. Root means an effective uid of 0, and that picks the
 * scope of the programs folder. Admin rights are probed by running /bin/true elevated and
 * requiring that it started and exited with 0.
 */
#include "native/install/system_queries.h"

#include <unistd.h>

#include "platform/elevation.h"
#include "utils/known_folders.h"
#include "utils/path_text.h"
#include "utils/runner_launcher.h"

namespace native {

std::string GetProgramFilesBase() {
  return utils::IncludeDelimiterIfAny(utils::SpecialFolderPath(IsRootUser() ? 43 : 38));
}

bool IsRootUser() { return ::geteuid() == 0; }

bool ProbeAdminAuthorization() {
  utils::RunnerLauncher launcher;
  const platform::ElevationResult result =
      platform::GetElevator().RunElevated("/bin/true", {}, true, launcher, {});
  return result.started && result.status == 0;
}

}  // namespace native
