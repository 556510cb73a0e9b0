#pragma once

#include "platform/service_slot.h"

namespace engine {

// Finds out who this run is (fresh installation, maintenance, upgrade) before the first line.
class Bootstrap {
 public:
  virtual ~Bootstrap() = default;
  virtual void BootStrap(bool redo) = 0;
};

// The bootstrap in use: the built-in one unless another was installed.
Bootstrap& GetBootstrap();
using ScopedBootstrap = platform::ServiceSlot<Bootstrap>::Scoped;

}  // namespace engine
