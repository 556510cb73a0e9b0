#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/model/standard_classes.h"

namespace dialogs {

// A helper form made in code, shown modally for one question and freed by its caller. Buttons
// with a modal result end the display with it; closing the window ends it with Cancel (2).
class SmallForm {
 public:
  SmallForm(const std::string& name, const std::string& caption, int width, int height);
  virtual ~SmallForm();
  SmallForm(const SmallForm&) = delete;
  SmallForm& operator=(const SmallForm&) = delete;

  ui::model::TForm& Form() { return *form_; }
  ui::model::Component& Part(const std::string& name);
  // Shows the form until a modal result is set; answers it. A form that does not answer by
  // itself must be answered: without windows where they are required it raises the error of
  // ui::RequireWindows instead of waiting for ever.
  int ShowModal();
  static constexpr int kCancelResult = 2;
  int modal_result = 0;

 protected:
  virtual void FormShow() {}
  virtual void FormHide() {}
  // Whether the form ends by itself when nobody answers (a timer chooses for the user).
  virtual bool AnswersUnattended() const { return false; }
  template <class T>
  T& Add(const std::string& name, int left, int top, int width, int height,
         const std::string& caption = "") {
    T& control = form_->Create<T>();
    control.SetName(name);
    control.SetParent(form_.get());
    control.SetInt("Left", left);
    control.SetInt("Top", top);
    control.SetInt("Width", width);
    control.SetInt("Height", height);
    if (!caption.empty()) control.Set("Caption", caption);
    return control;
  }
  // A label whose text wraps inside the box given (a label that sized itself to its text would
  // start without text, at no width, and so wrap into nothing).
  ui::model::TLabel& AddWrappingLabel(const std::string& name, int left, int top, int width,
                                      int height);
  ui::model::TBitBtn& AddButton(const std::string& name, int left, int top, int result,
                                const std::string& caption);
  void SetCaption(const std::string& name, int slot);

 private:
  std::unique_ptr<ui::model::TForm> form_;
};

// The folder chooser of the engine's source prompt (`TFolderBrowse`).
class FolderBrowseForm : public SmallForm {
 public:
  FolderBrowseForm();
  void TreeChange();  // Folder := the selected folder of Tree
};

// Shows the folder chooser with the caption, the label and the tree opened at the start folder;
// the text of Folder after OK, nullopt after Cancel or closing the window.
std::optional<std::string> BrowseForFolder(const std::string& caption, const std::string& label,
                                           const std::string& startFolder);

// The retry forms: shown after a failed download or extraction, each answers by itself after
// 60 s; unanswered three times in a row, the fourth time it answers Cancel, so an unattended
// setup with a broken source ends.
class RetryForm : public SmallForm {
 public:
  static constexpr int kTimeoutMs = 60000;
  static constexpr int kUnattendedAnswers = 3;
  void TimerTimer();

 protected:
  RetryForm(const std::string& name, int& unanswered_in_a_row);
  void FormShow() override;
  void FormHide() override;
  bool AnswersUnattended() const override { return true; }
  // The choice an unanswered form takes before it closes with OK.
  virtual void ChooseUnattended() {}

 private:
  int& unanswered_;
  bool timed_out_ = false;
};

// `TqonProxyEx`: resume the broken download or download a new copy (OK reads Resume).
class RetryDownloadForm : public RetryForm {
 public:
  RetryDownloadForm();
  bool Resume() { return Part("Resume").GetBool("Checked"); }

 protected:
  void FormShow() override;
};

// `TqonExtract`: download a fresh copy or extract the existing data again (OK reads Download).
class RetryExtractForm : public RetryForm {
 public:
  RetryExtractForm();
  bool Download() { return Part("Download").GetBool("Checked"); }

 protected:
  void FormShow() override;
  void ChooseUnattended() override;
};

// `TqonProxy`: the proxy question no flow asks.
class ProxyForm : public SmallForm {
 public:
  ProxyForm();

 protected:
  void FormShow() override;
};

// `TSetLanguage`: the language choice at the start of a setup.
class SetLanguageForm : public SmallForm {
 public:
  SetLanguageForm();
  ui::model::TComboBox& LangCombo();

 protected:
  void FormShow() override;
};

// `TSetupInit`: the "preparing" window no flow shows.
class SetupInitForm : public SmallForm {
 public:
  SetupInitForm();

 protected:
  void FormShow() override;
};

// `TLazPopup`: the feature state buttons; each runs the matching menu action.
class LazPopupForm : public SmallForm {
 public:
  LazPopupForm();
};

// The language form filled with the languages, the preselected one chosen: the chosen language,
// or nothing when the user cancelled.
std::optional<std::string> ChooseSetupLanguage(const std::vector<std::string>& languages,
                                               const std::string& preselected);

}  // namespace dialogs
