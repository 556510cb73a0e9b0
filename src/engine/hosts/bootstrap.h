#pragma once

#include <cstdint>

#include "platform/service_slot.h"

namespace engine {

class ScriptRun;

// Finds out who this run is (fresh installation, maintenance, upgrade) before the first line:
// defines the variables that say so, and fills the run's action states, state-file bitness and
// apply flag, and the globals (codes, title, DefaultTargetDir, the data folders).
class Bootstrap {
 public:
  virtual ~Bootstrap() = default;
  virtual void BootStrap(ScriptRun& run, bool redo) = 0;
};

// The bootstrap in use: the built-in one unless another was installed.
Bootstrap& GetBootstrap();
using ScopedBootstrap = platform::ServiceSlot<Bootstrap>::Scoped;

// Runs the bootstrap in use and counts the run. Once the run has started, only the bootstrap
// changes the database codes, so what is derived from them can compare one count per line
// instead of the codes.
void RunBootstrap(ScriptRun& run, bool redo);
std::uint64_t BootstrapRuns();

}  // namespace engine
