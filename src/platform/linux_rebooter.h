#pragma once

#include <functional>

#include "platform/reboot.h"

namespace platform {

// An orderly restart through systemd ("systemctl reboot"), else "shutdown -r now". Only root
// may ask; anyone else is refused without trying.
class LinuxRebooter : public Rebooter {
 public:
  LinuxRebooter();
  explicit LinuxRebooter(std::function<bool()> runsAsRoot);  // tests decide who we are

  bool Reboot(ProgramLauncher& launcher) override;

 private:
  std::function<bool()> runsAsRoot_;
};

}  // namespace platform
