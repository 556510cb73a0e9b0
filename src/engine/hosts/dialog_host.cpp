#include "engine/hosts/dialog_host.h"

namespace engine {
namespace {

// Without a dialog runtime: nothing to end, and the preselected language is taken.
class NoDialogs : public DialogHost {
 public:
  void DoneDialogPool() override {}
  std::optional<std::string> SelectLanguage(const std::vector<std::string>& /*languages*/,
                                            const std::string& preselected) override {
    return preselected;
  }
};

}  // namespace

DialogHost& GetDialogHost() { return platform::ServiceSlot<DialogHost>::Get<NoDialogs>(); }

}  // namespace engine
