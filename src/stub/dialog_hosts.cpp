#include "stub/dialog_hosts.h"

#include "dialogs/dialog_pool.h"
#include "engine/hosts/dialog_host.h"
#include "engine/hosts/progress_display.h"

namespace stub {
namespace {

class PoolDialogHost : public engine::DialogHost {
 public:
  void DoneDialogPool() override { dialogs::DoneDialogPool(); }
  std::optional<std::string> SelectLanguage(const std::vector<std::string>& /*languages*/,
                                            const std::string& preselected) override {
    return preselected;
  }
};

class PoolProgressDisplay : public engine::ProgressDisplay {
 public:
  void UpdateProgressDialog(const std::string& text, std::int64_t progress, std::int64_t maximum,
                            std::int64_t minimum, bool copyCancel) override {
    dialogs::UpdateProgressDialog(text, progress, maximum, minimum, copyCancel);
  }
};

}  // namespace

void InstallDialogHosts() {
  static PoolDialogHost host;
  static PoolProgressDisplay display;
  platform::ServiceSlot<engine::DialogHost>::Set(&host);
  platform::ServiceSlot<engine::ProgressDisplay>::Set(&display);
}

}  // namespace stub
