#include "engine/hosts/dialog_host.h"

namespace engine {
namespace {

// Without a dialog runtime: nothing to end or bind, the preselected language is taken, and
// every dialog answers next as in a silent run.
class NoDialogs : public DialogHost {
 public:
  void DoneDialogPool() override {}
  std::optional<std::string> SelectLanguage(const std::vector<std::string>& /*languages*/,
                                            const std::string& preselected) override {
    return preselected;
  }
  void PrepareDialog(const std::string& /*key*/) override {}
  void RestoreDialogTexts(const std::string& /*key*/) override {}
  std::int64_t ShowPoolDialog(const std::string& /*key*/, std::string& /*customAnswer*/,
                              bool /*modal*/) override {
    return 6;
  }
  void HidePoolDialog(const std::string& /*key*/) override {}
  void SetModelessDialogHandle(std::uint64_t /*handle*/) override {}
};

}  // namespace

DialogHost& GetDialogHost() { return platform::ServiceSlot<DialogHost>::Get<NoDialogs>(); }

}  // namespace engine
