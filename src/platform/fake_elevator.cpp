/*
 * Test elevator: each call is stored as a Request holding copies of its arguments and environment,
 * then answered with answer; the launcher is ignored, so nothing starts.
 */
#include "platform/fake_elevator.h"

namespace platform {

ElevationResult FakeElevator::RunElevated(const std::string& executable,
                                          const std::vector<std::string>& arguments, bool wait,
                                          ProgramLauncher& /*launcher*/,
                                          const std::vector<std::string>& environment) {
  requests.push_back({executable, arguments, wait, environment});
  return answer;
}

}  // namespace platform
