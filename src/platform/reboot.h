#pragma once

#include "platform/program_launcher.h"
#include "platform/service_slot.h"

// Restarting the computer.
namespace platform {

class Rebooter {
 public:
  virtual ~Rebooter() = default;

  // Asks the system to restart now; true when the request was accepted.
  virtual bool Reboot(ProgramLauncher& launcher) = 0;
};

// The rebooter in use: the real one unless another was installed.
Rebooter& GetRebooter();

// Installs a rebooter (tests); nullptr puts the real one back. The caller keeps ownership.
void SetRebooter(Rebooter* rebooter);

// Installs a rebooter for the lifetime of the object, then restores the previous one.
using ScopedRebooter = ServiceSlot<Rebooter>::Scoped;

}  // namespace platform
