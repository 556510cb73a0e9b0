#include "stub/dialog_hosts.h"

#include "dialogs/dialog_pool.h"
#include "dialogs/runtime_host.h"
#include "ui/ui_services.h"

namespace stub {

void InstallDialogHosts() {
  // Stays installed for the rest of the process.
  static std::unique_ptr<dialogs::InstalledDialogRuntime> runtime = dialogs::InstallDialogRuntime();
  // A page, question or small form that must appear when no display answers ends the run with
  // an error instead of waiting for an answer nobody can give (tests answer without windows).
  ui::SetWindowsRequired(true);
}

}  // namespace stub
