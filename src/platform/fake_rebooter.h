#pragma once

#include "platform/reboot.h"

namespace platform {

// Counts the requests and answers what the test set; never restarts anything.
class FakeRebooter : public Rebooter {
 public:
  bool Reboot(ProgramLauncher& launcher) override;

  bool answer = true;
  int requests = 0;
};

}  // namespace platform
