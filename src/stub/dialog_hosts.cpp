#include "stub/dialog_hosts.h"

#include "dialogs/dialog_pool.h"
#include "dialogs/runtime_host.h"

namespace stub {

void InstallDialogHosts() {
  // Stays installed for the rest of the process.
  static std::unique_ptr<dialogs::InstalledDialogRuntime> runtime = dialogs::InstallDialogRuntime();
  dialogs::SetWindowsRequired(true);
}

}  // namespace stub
