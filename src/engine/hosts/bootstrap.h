#pragma once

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

}  // namespace engine
