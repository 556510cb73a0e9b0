#include "platform/fake_elevator.h"

namespace platform {

ElevationResult FakeElevator::RunElevated(const std::string& executable,
                                          const std::vector<std::string>& arguments, bool wait,
                                          ProgramLauncher& /*launcher*/) {
  requests.push_back({executable, arguments, wait});
  return answer;
}

}  // namespace platform
