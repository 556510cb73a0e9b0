#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// How this layer starts a program. The layer owns no process runner of its own: the runtime's
// runner, one layer up, implements this and is handed in by the caller.
class ProgramLauncher {
 public:
  virtual ~ProgramLauncher() = default;

  // Starts argv[0] with the other entries as its arguments. With wait, answers the raw wait
  // status; without, 0 once the program has started. Nothing when it could not be started.
  virtual std::optional<int> Launch(const std::vector<std::string>& argv, bool wait) = 0;
};

}  // namespace platform
