#pragma once

#include "engine/hosts/bootstrap.h"

// Who a run is: a fresh installation, the maintenance run of this installed revision (modify,
// repair, remove), or an upgrade over another installed revision of the product.
namespace native {

class InstalledProductBootstrap : public engine::Bootstrap {
 public:
  // Reads instance.dat beside the runtime, defines the product's variables and engine-cache
  // places, decides MAINTENANCE, loads the installed product's feature selection and action
  // states (or starts a fresh model), and looks for an older revision through the redirect
  // files. Errors reading instance.dat and failed strict truth reads reach the caller.
  void BootStrap(engine::ScriptRun& run, bool redo) override;
};

// Installs the bootstrap in the engine's slot for its lifetime.
class ScopedInstalledProductBootstrap {
 public:
  ScopedInstalledProductBootstrap() : slot_(bootstrap_) {}

 private:
  InstalledProductBootstrap bootstrap_;
  engine::ScopedBootstrap slot_;
};

}  // namespace native
