#pragma once

#include "platform/program_launcher.h"

namespace utils {

// Lets the platform layer start programs through the runtime's one process runner, with the
// children's output handled as for every runner of the runtime.
class RunnerLauncher : public platform::ProgramLauncher {
 public:
  std::optional<int> Launch(const std::vector<std::string>& argv, bool wait) override;
};

}  // namespace utils
