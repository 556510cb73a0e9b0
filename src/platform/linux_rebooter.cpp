/*
 * Restarts the machine only for root, trying systemctl first and shutdown second, each waited for.
 */
#include "platform/linux_rebooter.h"

#include <unistd.h>

namespace platform {
namespace {

// Success needs a launch that happened and exit status 0.
bool Succeeded(const std::optional<int>& status) { return status && *status == 0; }

}  // namespace

LinuxRebooter::LinuxRebooter() : LinuxRebooter([] { return ::geteuid() == 0; }) {}

LinuxRebooter::LinuxRebooter(std::function<bool()> runsAsRoot)
    : runsAsRoot_(std::move(runsAsRoot)) {}

bool LinuxRebooter::Reboot(ProgramLauncher& launcher) {
  if (!runsAsRoot_()) return false;
  if (Succeeded(launcher.Launch({"systemctl", "reboot"}, true))) return true;
  return Succeeded(launcher.Launch({"shutdown", "-r", "now"}, true));
}

}  // namespace platform
