/*
 * Keeps the run's exit code in one atomic int.
 */
#include "engine/exit_codes.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<int> exitCode{0};
}  // namespace

int ExitCode() { return exitCode; }
void SetExitCode(int code) { exitCode = code; }

void SetExitCodeUnlessSet(int code) {
  int unset = 0;
  // The code is stored only while the current code is still 0.
  exitCode.compare_exchange_strong(unset, code);
}

}  // namespace engine
