#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/model/standard_classes.h"

namespace dialogs {

// Set while a dialog's controls are filled or restored: the handlers then write nothing back.
bool BindingInProgress();
// Sets the flag for its lifetime and puts the earlier value back, also after an error.
class BindingScope {
 public:
  BindingScope();
  ~BindingScope();
  BindingScope(const BindingScope&) = delete;
  BindingScope& operator=(const BindingScope&) = delete;

 private:
  bool previous_;
};

// The host form of one wizard dialog (`TPoolTemplate`): the widget-model form read from the
// dialog file, the pool's fields, the dialog's rules and the named handlers that dialog files
// bind their events to.
class PoolTemplate {
 public:
  // Reads the dialog file at `path` (working folder: the file's folder while reading). Raises
  // FormFileError for a file that is no dialog, IoError for one that cannot be read.
  explicit PoolTemplate(const std::string& path);
  ~PoolTemplate();
  PoolTemplate(const PoolTemplate&) = delete;
  PoolTemplate& operator=(const PoolTemplate&) = delete;

  ui::model::TForm& Form() { return *form_; }
  ui::model::FormId Handle() const { return form_->Id(); }
  // The dialog file's name with its extension: the key of the dialog's remembered texts and
  // translations (also the form's Hint).
  const std::string& DialogName() const { return dialog_name_; }
  // The text each control had in the dialog file (caption, text, file name or item lines),
  // taken once when the file was read; keyed by the upper-cased control name, the form under
  // the upper-cased dialog name.
  std::string DesignText(const std::string& control_name) const;

  // What binding, restoring and progress refreshes walk: the components in file order except
  // the form designer's object, then the form itself.
  std::vector<ui::model::Component*> BoundComponents();

  // The named handler of this form (nullptr for a name it does not have).
  ui::model::EventHandler Handler(const std::string& name);
  void ApplyDialogRules();
  void RefreshBoundControls();
  // The information texts (Tags 2 to 6 of static texts and file labels) from the selected
  // feature and the feature model.
  void RefreshInfoTexts();
  // Enables again what the cancel question disabled, so that a page shown again is usable.
  void EnableAfterCancel();
  void SetTargetFolderEdits(const std::string& folder);
  void SetCustomDirectoryEditText(const std::string& folder, const std::string& name);
  // The target-folder split taken at every display (`FormShow`).
  void TakeTargetFolderSplit();
  // Builds the form's window again (before each display).
  void RecreateDialogWindow();
  // Closing the window: allowed when FAllowClose is set, else the cancel question is asked.
  bool CloseQuery();

  int dialog_result = -1;  // FDialogResult
  std::string custom_result;
  std::vector<std::string> rules;  // FRulesText, one rule per line
  bool allow_close = false;
  bool modeless = false;
  bool wait_for_worker = false;
  bool worker_wait_active = false;
  std::string selected_component;

 private:
  void TagAction(ui::model::Component& sender);
  void AskCancel(ui::model::Component* sender);
  void WriteBound(ui::model::Component& sender, const std::string& value, const char* tag);
  void Timer1Timer();
  void FormKeyDown(const ui::model::EventArgs& args);
  void CaptureDesignTexts();
  // Moves the focus to the control after the edit in the tab order of its own parent.
  void AdvanceFocus(ui::model::Control& edit);
  // The hidden pool form's feature menu for the selected node of a feature tree, unless the
  // node has no feature or the feature's choice is locked.
  void PopupFeatureMenu(ui::model::TTreeView& tree, int x, int y);

  std::unique_ptr<ui::model::TForm> form_;
  std::string dialog_name_;
  std::map<std::string, std::string> design_texts_;
  ui::model::TTimer* timer1_ = nullptr;
  ui::model::TTimer* meta_timer_ = nullptr;
  std::vector<ui::model::Control*> disabled_by_cancel_;
};

// The property that carries a control's translatable text ("Caption", "Text", "FileName",
// "Items", "Lines"), or empty for a control that has none.
std::string TextPropertyOf(const ui::model::Component& component);

// Folder helpers of the target folder: the nearest existing folder of a path (walking up to
// the parent while the folder does not exist), and the global split taken at each display.
std::string NearestExistingFolder(const std::string& path);

}  // namespace dialogs
