/*
 * Connects the dialog-pool functions and the small retry forms to the engine and the native media
 * code, as their dialog host, progress display and retry-question answerer. InstallDialogRuntime
 * builds one Installed object. That object holds the three adapters and a scoped slot for each,
 * and each slot receives its adapter in the constructor. The adapters therefore serve only while
 * the returned object lives. Each adapter method either forwards to the matching dialogs function
 * or shows a retry form.
 */
#include "dialogs/runtime_host.h"

#include "dialogs/dialog_binding.h"
#include "dialogs/dialog_pool.h"
#include "dialogs/small_forms.h"
#include "engine/hosts/dialog_host.h"
#include "engine/hosts/progress_display.h"
#include "native/media/media_retry_questions.h"

namespace dialogs {
namespace {

class RuntimeDialogHost : public engine::DialogHost {
 public:
  void DoneDialogPool() override { dialogs::DoneDialogPool(); }
  std::optional<std::string> SelectLanguage(const std::vector<std::string>& languages,
                                            const std::string& preselected) override {
    return ChooseSetupLanguage(languages, preselected);
  }
  void PrepareDialog(const std::string& key) override { dialogs::PrepareDialog(key); }
  void RestoreDialogTexts(const std::string& key) override { dialogs::RestoreDialogTexts(key); }
  std::int64_t ShowPoolDialog(const std::string& key, std::string& customAnswer,
                              bool modal) override {
    // The fourth argument is always false, because the engine interface has no way to pass it.
    return dialogs::ShowPoolDialog(key, customAnswer, modal, false);
  }
  void HidePoolDialog(const std::string& key) override { dialogs::HidePoolDialog(key); }
  void SetModelessDialogHandle(std::uint64_t handle) override {
    dialogs::SetModelessDialogHandle(handle);
  }
};

class RuntimeProgressDisplay : public engine::ProgressDisplay {
 public:
  void UpdateProgressDialog(const std::string& text, std::int64_t progress, std::int64_t maximum,
                            std::int64_t minimum, bool copyCancel) override {
    dialogs::UpdateProgressDialog(text, progress, maximum, minimum, copyCancel);
  }
};

// The retry questions of a media block, through the retry forms.
class RuntimeMediaQuestions : public native::MediaRetryQuestions {
 public:
  bool AskRetryDownload(bool& resume) override {
    RetryDownloadForm form;
    // Cancel or closing the window answers false and leaves resume unchanged; only an OK answer
    // writes the choice.
    if (form.ShowModal() == SmallForm::kCancelResult) return false;
    resume = form.Resume();
    return true;
  }
  bool AskRetryExtract(bool& download) override {
    RetryExtractForm form;
    if (form.ShowModal() == SmallForm::kCancelResult) return false;
    download = form.Download();
    return true;
  }
};

class Installed : public InstalledDialogRuntime {
 public:
  // Each adapter is declared before its slot, so it is built first and destroyed after the slot
  // that refers to it.
  Installed() : host_slot_(host_), display_slot_(display_), questions_slot_(questions_) {}

 private:
  RuntimeDialogHost host_;
  RuntimeProgressDisplay display_;
  engine::ScopedDialogHost host_slot_;
  engine::ScopedProgressDisplay display_slot_;
  RuntimeMediaQuestions questions_;
  native::ScopedMediaRetryQuestions questions_slot_;
};

}  // namespace

std::unique_ptr<InstalledDialogRuntime> InstallDialogRuntime() {
  return std::make_unique<Installed>();
}

}  // namespace dialogs
