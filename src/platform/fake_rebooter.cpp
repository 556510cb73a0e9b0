/*
 * Test rebooter: each call adds one to requests and returns answer.
 */
#include "platform/fake_rebooter.h"

namespace platform {

bool FakeRebooter::Reboot(ProgramLauncher& /*launcher*/) {
  ++requests;
  return answer;
}

}  // namespace platform
