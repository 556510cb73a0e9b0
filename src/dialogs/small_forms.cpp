/*
 * Builds small modal forms in code on the ui model and runs each one until a button, the close box
 * or a timer sets modal_result. SmallForm owns the TForm, adds named controls and finds them again
 * through Part. ShowModal resets the result, calls the FormShow hook, mirrors and shows the form,
 * and waits on the main loop in 100 ms steps; it then hides the form and calls FormHide. RetryForm
 * adds a timer that answers for the user and counts unanswered questions in one static counter per
 * kind of question, shared by every form of that kind. BrowseForFolder and ChooseSetupLanguage
 * each wrap one form into a single call.
 */
#include "dialogs/small_forms.h"

#include "dialogs/image_list_pool.h"
#include "ui/event_loop.h"
#include "ui/ui_services.h"
#include "utils/errors.h"
#include "utils/runtime_messages.h"

namespace dialogs {
namespace {

using ui::model::Component;
using ui::model::EventArgs;

// Consecutive retry questions nobody answered, per kind of question.
int& UnansweredDownloadRetries() {
  // A function-local static lets the count outlive each form; RetryForm keeps a reference to it.
  static int count = 0;
  return count;
}
int& UnansweredExtractRetries() {
  static int count = 0;
  return count;
}

}  // namespace

SmallForm::SmallForm(const std::string& name, const std::string& caption, int width, int height)
    : form_(std::make_unique<ui::model::TForm>()) {
  form_->SetName(name);
  form_->Set("Caption", caption);
  form_->SetInt("Width", width);
  form_->SetInt("Height", height);
  form_->Set("Position", "poScreenCenter");
  form_->SetBool("Visible", false);
  // The close box: the window may close, and the question ends as cancelled.
  form_->SetHandler("OnCloseQuery", "FormCloseQuery", [this](Component&, const EventArgs& args) {
    // A result already set by a button or the timer is kept, and only a close with no answer
    // becomes Cancel.
    if (modal_result == 0) modal_result = kCancelResult;
    if (args.allow) *args.allow = true;
  });
}

SmallForm::~SmallForm() = default;

Component& SmallForm::Part(const std::string& name) {
  Component* found = form_->FindComponent(name);
  // Throws instead of returning null, so callers use the returned reference directly.
  if (!found) throw utils::RuntimeError("No control " + name + " on " + form_->Name());
  return *found;
}

ui::model::TLabel& SmallForm::AddWrappingLabel(const std::string& name, int left, int top,
                                               int width, int height) {
  auto& label = Add<ui::model::TLabel>(name, left, top, width, height);
  label.SetBool("AutoSize", false);
  label.SetInt("Width", width);
  label.SetInt("Height", height);
  label.SetBool("WordWrap", true);
  return label;
}

ui::model::TBitBtn& SmallForm::AddButton(const std::string& name, int left, int top, int result,
                                         const std::string& caption) {
  auto& button = Add<ui::model::TBitBtn>(name, left, top, 90, 28, caption);
  // ShowModal's loop ends on the handler's assignment to modal_result, not on the ModalResult
  // property.
  button.Set("ModalResult", std::to_string(result));
  button.SetHandler("OnClick", name + "Click",
                    [this, result](Component&, const EventArgs&) { modal_result = result; });
  return button;
}

void SmallForm::SetCaption(const std::string& name, int slot) {
  // An empty name addresses the form itself, so SetCaption("", slot) sets the window title.
  Component& target = name.empty() ? *form_ : Part(name);
  target.Set("Caption", utils::RuntimeMessage(slot));
}

int SmallForm::ShowModal() {
  modal_result = 0;
  // Forms that answer by themselves may run without windows, because their timer ends the wait;
  // all other forms require windows first.
  if (!AnswersUnattended()) ui::RequireWindows();
  FormShow();
  ui::Services().MirrorForm(*form_);
  form_->UpdateTextLayout();  // in the window's fonts
  form_->SetVisible(true);
  while (modal_result == 0) ui::MainLoop().WaitForEvent(ui::Millis(100));
  form_->SetVisible(false);
  // FormHide runs after the window is hidden and sees the final modal_result.
  FormHide();
  return modal_result;
}

FolderBrowseForm::FolderBrowseForm() : SmallForm("FolderBrowse", "", 420, 440) {
  Form().Set("BorderStyle", "bsSizeable");
  Add<ui::model::TShellTreeView>("Tree", 8, 8, 400, 300)
      .SetHandler("OnChange", "TreeChange", [this](Component&, const EventArgs&) { TreeChange(); });
  AddWrappingLabel("Label1", 8, 316, 400, 32);
  Add<ui::model::TEdit>("Folder", 8, 352, 400, 24);
  AddButton("BitBtn1", 222, 384, 1, utils::RuntimeMessage(utils::msgOK)).SetBool("Default", true);
  AddButton("BitBtn2", 318, 384, 2, utils::RuntimeMessage(utils::msgCancel))
      .SetBool("Cancel", true);
}

void FolderBrowseForm::TreeChange() { Part("Folder").Set("Text", Part("Tree").Get("Path")); }

std::optional<std::string> BrowseForFolder(const std::string& caption, const std::string& label,
                                           const std::string& startFolder) {
  FolderBrowseForm form;
  form.Form().Set("Caption", caption);
  form.Part("Label1").Set("Caption", label);
  form.Part("Tree").Set("Path", startFolder);
  // Only OK (1) yields the folder; Cancel and the close box both give nullopt.
  if (form.ShowModal() != 1) return std::nullopt;
  return form.Part("Folder").Get("Text");
}

RetryForm::RetryForm(const std::string& name, int& unanswered_in_a_row)
    : SmallForm(name, "", 400, 260), unanswered_(unanswered_in_a_row) {
  Form().Set("BorderStyle", "bsDialog");
  Form().Set("Position", "poOwnerFormCenter");
  auto& timer = Form().Create<ui::model::TTimer>();
  // The timer stays off until FormShow enables it, so the countdown starts only when the form is
  // shown.
  timer.SetBool("Enabled", false);
  timer.SetName("Timer");
  timer.SetInt("Interval", kTimeoutMs);
  timer.SetHandler("OnTimer", "TimerTimer", [this](Component&, const EventArgs&) { TimerTimer(); });
  AddButton("BitBtn1", 198, 220, 1, "").SetBool("Default", true);
  AddButton("BitBtn2", 298, 220, 2, "");
}

void RetryForm::FormShow() {
  timed_out_ = false;
  SetCaption("BitBtn1", utils::msgOK);
  SetCaption("BitBtn2", utils::msgCancel);
  Part("Timer").SetBool("Enabled", true);
}

void RetryForm::FormHide() {
  Part("Timer").SetBool("Enabled", false);
  // A timeout sets timed_out_ first, so the count survives a timed-out question and resets only
  // when a person answers.
  if (!timed_out_) unanswered_ = 0;  // someone answered
}

void RetryForm::TimerTimer() {
  // The timer is disabled first so that it fires only once per showing.
  Part("Timer").SetBool("Enabled", false);
  timed_out_ = true;
  // Example with kUnattendedAnswers at 3: the first three timeouts in a row take the unattended
  // choice and answer OK. The fourth raises the count to 4, resets it to 0 and answers Cancel (2).
  if (++unanswered_ > kUnattendedAnswers) {
    unanswered_ = 0;
    modal_result = 2;
    return;
  }
  // RetryDownloadForm does not override this, so its unattended OK keeps whichever radio button is
  // checked, NewCopy by default.
  ChooseUnattended();
  modal_result = 1;
}

RetryDownloadForm::RetryDownloadForm() : RetryForm("qonProxyEx", UnansweredDownloadRetries()) {
  AddWrappingLabel("Label1", 16, 12, 368, 40);
  Add<ui::model::TLabel>("Label2", 16, 60, 368, 20);
  Add<ui::model::TRadioButton>("Resume", 32, 88, 340, 20);
  Add<ui::model::TRadioButton>("NewCopy", 32, 114, 340, 20).SetBool("Checked", true);
  AddWrappingLabel("Label4", 16, 150, 368, 40);
}

void RetryDownloadForm::FormShow() {
  SetCaption("", utils::msgRetryDownloadCaption);
  SetCaption("Label1", utils::msgDownloadFailedConnect);
  SetCaption("Label2", utils::msgWouldYouLikeTo);
  SetCaption("Resume", utils::msgResumeDownload);
  SetCaption("NewCopy", utils::msgDownloadNewCopy);
  SetCaption("Label4", utils::msgDownloadCancelHint);
  // The base FormShow runs after the captions, to set the button captions and start the timer.
  RetryForm::FormShow();
}

RetryExtractForm::RetryExtractForm() : RetryForm("qonExtract", UnansweredExtractRetries()) {
  AddWrappingLabel("Label1", 16, 12, 368, 40);
  Add<ui::model::TRadioButton>("Download", 32, 60, 340, 20).SetBool("Checked", true);
  Add<ui::model::TRadioButton>("Extract", 32, 86, 340, 20);
  AddWrappingLabel("Label4", 16, 150, 368, 40);
}

void RetryExtractForm::FormShow() {
  SetCaption("", utils::msgRetryExtractionCaption);
  SetCaption("Label1", utils::msgExtractionFailedQuestion);
  SetCaption("Download", utils::msgDownloadFreshCopy);
  SetCaption("Extract", utils::msgExtractAgain);
  SetCaption("Label4", utils::msgExtractCancelHint);
  RetryForm::FormShow();
}

void RetryExtractForm::ChooseUnattended() {
  // An unattended extraction retry always chooses a fresh download, whatever was selected before.
  Part("Download").SetBool("Checked", true);
  Part("Extract").SetBool("Checked", false);
}

ProxyForm::ProxyForm() : SmallForm("qonProxy", "", 400, 320) {
  Form().Set("BorderStyle", "bsDialog");
  Form().Set("Position", "poOwnerFormCenter");
  AddWrappingLabel("Label1", 16, 12, 368, 40);
  auto& group = Add<ui::model::TGroupBox>("GroupBox1", 16, 60, 368, 160);
  // The edits stack 32 pixels apart inside the group box, at tops 20, 52, 84 and 116.
  int top = 20;
  for (const char* name : {"Server", "Port", "User", "Password"}) {
    auto& edit = Add<ui::model::TLabeledEdit>(name, 100, top, 250, 24);
    edit.SetParent(&group);
    top += 32;
  }
  for (const char* name : {"Label2", "Label3", "Label5", "Label6"})
    Add<ui::model::TLabel>(name, 24, 0, 70, 20).SetParent(&group);
  AddWrappingLabel("Label4", 16, 228, 368, 40);
  // These buttons answer 6 and 7 rather than 1 and 2; closing the window still answers Cancel (2).
  AddButton("BitBtn1", 198, 280, 6, "&Yes").SetBool("Default", true);
  AddButton("BitBtn2", 298, 280, 7, "&No").SetBool("Cancel", true);
}

void ProxyForm::FormShow() {
  SetCaption("", utils::msgRetryDownloadCaption);
  SetCaption("Label1", utils::msgDownloadFailedRetry);
  SetCaption("GroupBox1", utils::msgProxyInformation);
  SetCaption("Label2", utils::msgProxyServer);
  SetCaption("Label3", utils::msgProxyPort);
  SetCaption("Label4", utils::msgRetryNoHint);
  SetCaption("BitBtn1", utils::msgYes);
  SetCaption("BitBtn2", utils::msgNo);
  SetCaption("Label5", utils::msgProxyUser);
  SetCaption("Label6", utils::msgProxyPassword);
}

SetLanguageForm::SetLanguageForm() : SmallForm("SetLanguage", "", 360, 180) {
  Form().Set("BorderStyle", "bsDialog");
  Add<ui::model::TImage>("Image1", 16, 16, 48, 48);
  Add<ui::model::TImage>("Image2", 16, 16, 48, 48).SetVisible(false);  // FormCreate
  AddWrappingLabel("Label1", 80, 16, 260, 40);
  Add<ui::model::TComboBox>("LangCombo", 80, 64, 260, 24).Set("Style", "csDropDownList");
  AddButton("BitBtn1", 154, 132, 1, "").SetBool("Default", true);
  AddButton("BitBtn2", 254, 132, 2, "");
}

ui::model::TComboBox& SetLanguageForm::LangCombo() {
  return static_cast<ui::model::TComboBox&>(Part("LangCombo"));
}

void SetLanguageForm::FormShow() {
  SetCaption("", utils::msgSelectLanguageCaption);
  SetCaption("Label1", utils::msgSelectLanguagePrompt);
  SetCaption("BitBtn1", utils::msgOK);
  SetCaption("BitBtn2", utils::msgCancel);
}

SetupInitForm::SetupInitForm() : SmallForm("SetupInit", "", 360, 120) {
  Form().Set("BorderStyle", "bsSingle");
  Form().Set("BorderIcons", "[]");
  Add<ui::model::TImage>("Image1", 16, 16, 48, 48);
  AddWrappingLabel("Label1", 80, 16, 260, 40);
  Add<ui::model::TProgressBar>("ProgressBar", 16, 80, 328, 16);
}

void SetupInitForm::FormShow() {
  SetCaption("", utils::msgWizardCaption);
  SetCaption("Label1", utils::msgPreparingWizard);
}

LazPopupForm::LazPopupForm() : SmallForm("LazPopup", "Feature Installation State", 380, 130) {
  Form().Set("BorderStyle", "bsNone");
  struct Choice {
    const char* name;
    const char* caption;
    int result;
    void (ImageListPool::*action)();
  };
  const Choice choices[] = {
      {"Button1", "Will be &installed on local hard drive", 6,
       &ImageListPool::InstallComponentOnly1Click},
      {"Button2", "&Entire feature will be installed on local hard drive", 10,
       &ImageListPool::InstallComponentwithSubComponents1Click},
      {"Button3", "Entire feature will be &unavailable", 9,
       &ImageListPool::DoNotInstallComponentorSubComponents1Click},
  };
  int top = 8;
  for (const Choice& choice : choices) {
    // Buttons stand 38 pixels apart, at tops 8, 46 and 84.
    auto& button = Add<ui::model::TButton>(choice.name, 8, top, 364, 32, choice.caption);
    button.Set("ModalResult", std::to_string(choice.result));
    button.SetHandler("OnClick", std::string(choice.name) + "Click",
                      [this, choice](Component&, const EventArgs&) {
                        (GetImageListPool().*choice.action)();
                        modal_result = choice.result;
                      });
    top += 38;
  }
}

std::optional<std::string> ChooseSetupLanguage(const std::vector<std::string>& languages,
                                               const std::string& preselected) {
  SetLanguageForm form;
  ui::model::TComboBox& combo = form.LangCombo();
  combo.SetItems(languages);
  combo.SetItemIndex(combo.IndexOfIgnoringCase(preselected));
  // When the preselected language is not found, the first one is chosen; an empty list leaves no
  // selection.
  if (combo.ItemIndex() < 0 && !languages.empty()) combo.SetItemIndex(0);
  // Only Cancel, including closing the window, gives nothing; every other result reads the combo.
  if (form.ShowModal() == 2) return std::nullopt;
  int chosen = combo.ItemIndex();
  // With no selection, which an empty list allows, the preselected name is returned as given.
  if (chosen < 0) return preselected;
  return combo.Items()[static_cast<size_t>(chosen)];
}

}  // namespace dialogs
