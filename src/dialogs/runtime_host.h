#pragma once

#include <memory>

namespace dialogs {

// Installs the dialog runtime as the engine's dialog host and progress display for the
// lifetime of the returned object.
class InstalledDialogRuntime;
std::unique_ptr<InstalledDialogRuntime> InstallDialogRuntime();

class InstalledDialogRuntime {
 public:
  virtual ~InstalledDialogRuntime() = default;
};

}  // namespace dialogs
