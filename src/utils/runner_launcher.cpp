/*
 * Adapts the platform's launcher to RunProgram: the first element is the program and the rest its
 * arguments, with no window and a start failure answered as no value.
 */
#include "utils/runner_launcher.h"

#include "utils/errors.h"
#include "utils/processes.h"

namespace utils {

std::optional<int> RunnerLauncher::Launch(const std::vector<std::string>& argv, bool wait) {
  if (argv.empty()) return std::nullopt;
  std::vector<std::string> arguments(argv.begin() + 1, argv.end());
  try {
    return RunProgram(argv.front(), arguments, false, wait);
  } catch (const ProcessStartError&) {
    return std::nullopt;
  }
}

}  // namespace utils
