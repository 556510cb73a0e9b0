/*
 * Turns a dialog file into a live wizard form and keeps its controls and the engine's variables in
 * step. The constructor reads the form, attaches handlers by name from one shared table, adds two
 * timers and records each control's file text. Control events write their value into the variable
 * named by the control's hint, then refresh info texts, bound controls and dialog rules; refreshes
 * run inside a BindingScope so the change events they cause write nothing back. The binding flag
 * and the target-folder split are shared by every dialog, and FormShow must take the split before
 * SetTargetFolderEdits uses it.
 */
#include "dialogs/pool_template.h"

#include <filesystem>
#include <functional>

#include "dialogs/bound_variable.h"
#include "dialogs/dialog_file.h"
#include "dialogs/dialog_pool.h"
#include "dialogs/dialog_rules.h"
#include "dialogs/feature_controls.h"
#include "dialogs/image_list_pool.h"
#include "engine/features/feature_lists.h"
#include "engine/features/feature_space.h"
#include "engine/hosts/worker_active.h"
#include "engine/support/script_text.h"
#include "engine/support/trace_log.h"
#include "engine/support/wizard_caption.h"
#include "engine/variables/compiler_variables.h"
#include "engine/variables/variable_store.h"
#include "ui/lfm/form_reader.h"
#include "ui/lfm/lfm_parser.h"
#include "ui/message_box.h"
#include "ui/model/control_font.h"
#include "ui/pickers.h"
#include "ui/ui_services.h"
#include "utils/errors.h"
#include "utils/line_breaks.h"
#include "utils/path_prefix.h"
#include "utils/path_text.h"
#include "utils/runtime_messages.h"
#include "utils/text_case.h"
#include "utils/truth_values.h"

namespace dialogs {
namespace {

namespace fs = std::filesystem;
using ui::model::Component;
using ui::model::EventArgs;

// One flag for every dialog, kept in a function-local static so it exists before its first use.
bool& BindingFlag() {
  static bool flag = false;
  return flag;
}

// The target folder as the last display found it (`TargetDirValue`, `TargetDirMissingTail`).
struct TargetFolderSplit {
  std::string value;
  std::string missing_tail;
};
// Shared by all PoolTemplate objects: written only by TakeTargetFolderSplit and read by
// SetTargetFolderEdits.
TargetFolderSplit& TargetSplit() {
  static TargetFolderSplit split;
  return split;
}

// An empty path counts as missing, and the error_code overload makes an unreadable path yield
// false instead of throwing.
bool FolderExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

// Visible on its form: the control and every parent below the form (the form itself may be
// hidden between displays).
bool ShowsOnForm(const ui::model::Control& control) {
  // The loop stops at the control without a parent, so the form's own visibility is never tested;
  // a control placed directly on the form checks only itself.
  for (const ui::model::Control* c = &control; c && c->Parent(); c = c->Parent())
    if (!c->Visible()) return false;
  return true;
}

// Client coordinates of a control turned into screen coordinates (form position plus the
// control's and its parents' offsets, and where each parent's client area begins: a group box's
// lies below its title).
void ClientToScreen(const ui::model::Control& control, int& x, int& y) {
  // The form, whose parent is null, adds its Left/Top last, which gives the screen position. For
  // example, an edit at Left 10 in a group box at Left 20 (client origin x 2) on a form at Left
  // 100 (client origin x 8) ends at x = 10 + 2 + 20 + 8 + 100 = 140.
  for (const ui::model::Control* c = &control; c; c = c->Parent()) {
    x += static_cast<int>(c->GetInt("Left"));
    y += static_cast<int>(c->GetInt("Top"));
    if (c->Parent()) {
      const ui::model::Point origin = ui::model::ClientOrigin(*c->Parent());
      x += origin.x;
      y += origin.y;
    }
  }
}

}  // namespace

bool BindingInProgress() { return BindingFlag(); }
// Saving the earlier value lets scopes nest: when an inner scope ends, the flag stays true while
// the outer scope is alive.
BindingScope::BindingScope() : previous_(BindingFlag()) { BindingFlag() = true; }
BindingScope::~BindingScope() { BindingFlag() = previous_; }

std::vector<Component*> PoolTemplate::BoundComponents() {
  std::vector<Component*> out;
  // The extra slot is for the form, which is appended after the components.
  out.reserve(form_->Components().size() + 1);
  for (const auto& c : form_->Components())
    if (!utils::SameText(c->Name(), ui::lfm::kFormDesignerName)) out.push_back(c.get());
  out.push_back(form_.get());
  return out;
}

std::string TextPropertyOf(const Component& c) {
  using namespace ui::model;
  // Tested first, so a file label gets FileName and never reaches the Caption group below.
  if (Is<TFileLabel>(c)) return "FileName";
  if (Is<TEdit>(c) || Is<TMaskEdit>(c)) return "Text";
  if (Is<TMemo>(c)) return "Lines";
  if (Is<TListBox>(c) || Is<TComboBox>(c)) return "Items";  // check list boxes are list boxes
  if (Is<TLabel>(c) || Is<TStaticText>(c) || Is<TPanel>(c) || Is<TGroupBox>(c) || Is<TButton>(c) ||
      Is<TTabSheet>(c) || Is<TSpeedButton>(c) || Is<TBitBtn>(c) || Is<TCheckBox>(c) ||
      Is<TRadioButton>(c) || Is<TForm>(c))
    return "Caption";
  return {};
}

// Each pass keeps the trimmed path up to and including its last '/', which moves one level up. For
// "/a/b", trimmed to "/a/b", where only "/a/" exists, the result is "/a/". If no '/' is left, the
// result is empty, and a parent equal to the current folder stops the loop.
std::string NearestExistingFolder(const std::string& path) {
  std::string folder = path;
  while (!folder.empty() && !FolderExists(folder)) {
    std::string trimmed = utils::ExcludeDelimiter(folder);
    size_t slash = trimmed.rfind('/');
    std::string parent = slash == std::string::npos ? std::string() : trimmed.substr(0, slash + 1);
    if (parent == folder) break;
    folder = parent;
  }
  return folder;
}

// Order matters here: handlers are resolved while the file is read, the timers are added
// afterwards, and the design texts are captured last so they hold the file's own texts.
PoolTemplate::PoolTemplate(const std::string& path) {
  std::string text = ReadDialogFile(path);
  form_ = std::make_unique<ui::model::TForm>();
  dialog_name_ = utils::FileNameOf(path);
  {
    ui::lfm::FormReadOptions options;
    options.file_name = path;
    // Event names found in the file are looked up in Handler's table, and the closures keep this
    // object's pointer; the object owns form_ and cannot be copied.
    options.resolve_handler = [this](const std::string& name) { return Handler(name); };
    options.on_skipped = [](const std::string& message) {
      engine::WriteSetupLog("      " + message);
    };
    ui::lfm::ReadFormInto(*form_, ui::lfm::ParseFormText(text, path), options);
  }
  // It starts disabled, and its handler switches it off again whenever it fires.
  meta_timer_ = &form_->Create<ui::model::TTimer>();
  meta_timer_->SetName("FMetaTimer");
  meta_timer_->SetBool("Enabled", false);
  meta_timer_->SetHandler("OnTimer", "MetaTimerTimer", Handler("MetaTimerTimer"));
  timer1_ = &form_->Create<ui::model::TTimer>();
  timer1_->SetName("FTimer1");
  timer1_->SetHandler("OnTimer", "Timer1Timer",
                      [this](Component&, const EventArgs&) { Timer1Timer(); });
  // Timer1Timer works only on the dialog on screen; the 1000 ms interval sets the pace of its
  // progress refresh.
  timer1_->SetInt("Interval", 1000);
  form_->SetHint(dialog_name_);
  form_->SetBool("KeyPreview", true);
  form_->SetHandler("OnKeyDown", "FormKeyDown",
                    [this](Component&, const EventArgs& args) { FormKeyDown(args); });
  form_->SetHandler("OnCloseQuery", "FormCloseQuery", [this](Component&, const EventArgs& args) {
    // A null allow pointer leaves the close decision to the caller.
    if (args.allow) *args.allow = CloseQuery();
  });
  // A build may ask for the background to be left alone: its dialogs paint all of it.
  form_->SetErasesBackground(
      !utils::SameText(engine::ExpandCompilerVariables("#NO_ERASE#"), "TRUE"));
  // Timers are also walked here, but TextPropertyOf gives them no property, so they are skipped.
  CaptureDesignTexts();
}

PoolTemplate::~PoolTemplate() = default;

void PoolTemplate::RecreateDialogWindow() { ui::Services().RecreateFormWindow(*form_); }

// Only named components that have a text property are recorded. The form's caption is written last
// under the upper-cased dialog name, so it wins over a control whose upper-cased name is the same.
void PoolTemplate::CaptureDesignTexts() {
  for (const auto& component : form_->Components()) {
    std::string property = TextPropertyOf(*component);
    if (!property.empty() && !component->Name().empty())
      design_texts_[utils::UpperCase(component->Name())] = component->Get(property);
  }
  design_texts_[utils::UpperCase(dialog_name_)] = form_->Get("Caption");
}

std::string PoolTemplate::DesignText(const std::string& control_name) const {
  // Upper-casing makes the lookup ignore case; an unknown name gives an empty string.
  auto found = design_texts_.find(utils::UpperCase(control_name));
  return found == design_texts_.end() ? std::string() : found->second;
}

// The table is static and built once; its bodies take the instance as a parameter so one table
// serves every form, and the returned closure supplies this.
ui::model::EventHandler PoolTemplate::Handler(const std::string& name) {
  using Body = std::function<void(PoolTemplate&, Component&, const EventArgs&)>;
  auto tag_action = [](PoolTemplate& self, Component& sender, const EventArgs&) {
    self.TagAction(sender);
  };
  auto nothing = [](PoolTemplate&, Component&, const EventArgs&) {};
  // When the edit is full, focus moves on: with MaxLength 5, typing the fifth character calls
  // AdvanceFocus. RefreshBoundControls sets texts under a BindingScope, so the change events it
  // causes return at once.
  auto edit_change = [](PoolTemplate& self, Component& sender, const EventArgs&) {
    // While controls are being filled, their change events must not write the filled values back
    // into the variables.
    if (BindingInProgress()) return;
    self.WriteBound(sender, sender.Get("Text"), "Edit1Change");
    self.RefreshInfoTexts();
    self.RefreshBoundControls();
    self.ApplyDialogRules();
    auto& edit = static_cast<ui::model::Control&>(sender);
    std::int64_t max_length = edit.GetInt("MaxLength");
    if (max_length > 0 && static_cast<std::int64_t>(edit.Text().size()) == max_length)
      self.AdvanceFocus(edit);
  };
  static const std::map<std::string, Body> table = {
      {"Label1Click", tag_action},
      {"Button1Click", tag_action},
      {"BitBtn1Click", tag_action},
      {"SpeedButton1Click", tag_action},
      {"Image1Click", tag_action},
      {"Shape1MouseUp", tag_action},
      {"Edit1Change", edit_change},
      {"MaskEdit1Change",
       [](PoolTemplate& self, Component& sender, const EventArgs&) {
         if (BindingInProgress()) return;
         self.WriteBound(sender, sender.Get("Text"), "MaskEdit1Change");
         self.RefreshInfoTexts();
         self.RefreshBoundControls();
         self.ApplyDialogRules();
       }},
      {"MaskEdit1KeyUp",
       [](PoolTemplate& self, Component& sender, const EventArgs&) {
         // A mask edit keeps the next input position selected until its input is complete.
         auto& edit = static_cast<ui::model::Control&>(sender);
         std::int64_t max_length = edit.GetInt("MaxLength");
         // Advances only when nothing is selected, that is, once the mask has no input position
         // left.
         if (edit.GetInt("SelLength") == 0 && max_length > 0 &&
             static_cast<std::int64_t>(edit.Text().size()) == max_length)
           self.AdvanceFocus(edit);
       }},
      {"Memo1Change",
       [](PoolTemplate& self, Component& sender, const EventArgs&) {
         if (BindingInProgress()) return;
         // Line breaks are encoded before storing, and a memo change does not refresh the bound
         // edits.
         self.WriteBound(sender, utils::EncodeLineBreaks(sender.Get("Text")), "Memo1Change");
         self.RefreshInfoTexts();
         self.ApplyDialogRules();
       }},
      {"CheckBox1Click",
       [](PoolTemplate& self, Component& sender, const EventArgs&) {
         if (BindingInProgress()) return;
         self.WriteBound(sender, utils::BoolToUpperText(sender.GetBool("Checked")),
                         "CheckBox1Click");
         self.ApplyDialogRules();
       }},
      {"RadioButton1Click",
       [](PoolTemplate& self, Component&, const EventArgs&) {
         if (BindingInProgress()) return;
         // Every radio button with a hint is written, not only the sender, so the button the click
         // unchecked is stored as false as well.
         for (const auto& c : self.Form().Components())
           if (Is<ui::model::TRadioButton>(*c) && !c->Hint().empty())
             self.WriteBound(*c, utils::BoolToUpperText(c->GetBool("Checked")),
                             "RadioButton1Click");
         self.ApplyDialogRules();
       }},
      {"ListBox1Click",
       [](PoolTemplate& self, Component& sender, const EventArgs&) {
         if (BindingInProgress()) return;
         auto& list = static_cast<ui::model::TListBox&>(sender);
         std::string value;
         for (size_t i = 0; i < list.Items().size(); ++i)
           if (list.Selected(static_cast<int>(i))) value += list.Items()[i] + "$NEWLINE$";
         self.WriteBound(sender, value, "ListBox1Click");
         self.ApplyDialogRules();
       }},
      {"ComboBox1Click",
       [](PoolTemplate& self, Component& sender, const EventArgs&) {
         if (BindingInProgress()) return;
         self.WriteBound(sender, sender.Get("Text"), "ComboBox1Click");
         self.ApplyDialogRules();
       }},
      {"ComboBox1Change",
       [](PoolTemplate& self, Component& sender, const EventArgs&) {
         if (BindingInProgress()) return;
         self.WriteBound(sender, sender.Get("Text"), "ComboBox1Change");
         self.ApplyDialogRules();
       }},
      {"TrackBar1Change",
       [](PoolTemplate& self, Component& sender, const EventArgs&) {
         if (BindingInProgress()) return;
         self.WriteBound(sender, sender.Get("Position"), "TrackBar1Change");
         self.ApplyDialogRules();
       }},
      {"ShellTreeView1Change",
       [](PoolTemplate& self, Component& sender, const EventArgs&) {
         if (BindingInProgress()) return;
         std::string path = sender.Get("Path");
         self.WriteBound(sender, path, "ShellTreeView1Change");
         self.RefreshBoundControls();
         // Only the tree with Tag 1 also pushes its path into the target-folder edits.
         if (sender.Tag() == 1) self.SetTargetFolderEdits(path);
         self.ApplyDialogRules();
       }},
      {"CheckListBox1ClickCheck",
       [](PoolTemplate& self, Component& sender, const EventArgs&) {
         // The feature list (Tag 1) writes into the feature model; other lists write their
         // checked items.
         if (sender.Tag() == 1) {
           ReadFeatureCheckList(static_cast<ui::model::TCheckListBox&>(sender));
           self.RefreshInfoTexts();
         } else {
           auto& list = static_cast<ui::model::TCheckListBox&>(sender);
           std::string value;
           for (size_t i = 0; i < list.Items().size(); ++i)
             if (list.Checked(static_cast<int>(i))) value += list.Items()[i] + "$NEWLINE$";
           self.WriteBound(sender, value, "CheckListBox1ClickCheck");
         }
         self.ApplyDialogRules();
       }},
      {"CheckListBox1Click",
       [](PoolTemplate& self, Component& sender, const EventArgs&) {
         if (BindingInProgress()) return;
         auto& list = static_cast<ui::model::TCheckListBox&>(sender);
         // ItemIndex is negative when no item is current; the handler then returns before applying
         // rules.
         if (list.ItemIndex() < 0) return;
         if (sender.Tag() == 1) {
           self.selected_component = list.Items()[static_cast<size_t>(list.ItemIndex())];
           self.RefreshInfoTexts();
         }
         self.ApplyDialogRules();
       }},
      {"TreeView1Change",
       [](PoolTemplate& self, Component& sender, const EventArgs&) {
         if (BindingInProgress()) return;
         auto& tree = static_cast<ui::model::TTreeView&>(sender);
         ui::model::TreeNode* node = tree.Selected();
         if (!node) return;
         if (sender.Tag() == 1) {
           std::string path = node->Text();
           // The path is built from the root down with backslashes: a leaf under "Sub" under
           // "Root" gives "Root\Sub\Leaf".
           for (auto* up = node->Parent(); up; up = up->Parent()) path = up->Text() + "\\" + path;
           self.selected_component = path;
           self.RefreshInfoTexts();
         }
         self.ApplyDialogRules();
       }},
      {"TreeView1MouseUp",
       [](PoolTemplate& self, Component& sender, const EventArgs& args) {
         auto& tree = static_cast<ui::model::TTreeView&>(sender);
         // The tree's backend reports a release over a node's icon as a mouse-up whose node is
         // that node; elsewhere the node is absent.
         if (args.node == nullptr || args.node != tree.Selected()) return;
         int x = args.x, y = args.y;
         ClientToScreen(tree, x, y);
         self.PopupFeatureMenu(tree, x, y);
       }},
      {"TreeView1KeyUp",
       [](PoolTemplate& self, Component& sender, const EventArgs& args) {
         if (args.key != 93) return;  // the context-menu key
         auto& tree = static_cast<ui::model::TTreeView&>(sender);
         // The menu opens at the bottom-right corner of the selected node's text; the model
         // knows the tree's rectangle only, so its centre stands in for the node.
         int x = static_cast<int>(tree.GetInt("Width")) / 2;
         int y = static_cast<int>(tree.GetInt("Height")) / 2;
         ClientToScreen(tree, x, y);
         self.PopupFeatureMenu(tree, x, y);
       }},
      {"FormShow",
       [](PoolTemplate& self, Component&, const EventArgs&) { self.TakeTargetFolderSplit(); }},
      {"FormCanResize",  // the dialog keeps the size of its file
       [](PoolTemplate&, Component&, const EventArgs& args) {
         if (args.allow) *args.allow = false;
       }},
      {"FormCreate", nothing},
      {"FormKeyDown",
       [](PoolTemplate& self, Component&, const EventArgs& args) { self.FormKeyDown(args); }},
      {"FormCloseQuery",
       [](PoolTemplate& self, Component&, const EventArgs& args) {
         if (args.allow) *args.allow = self.CloseQuery();
       }},
      {"Timer1Timer", [](PoolTemplate& self, Component&, const EventArgs&) { self.Timer1Timer(); }},
      {"GlowLabel1Click", nothing},
      {"AeroBackButton1Click", nothing},
      {"AeroButton1Click", nothing},
      {"AeroPngButton1Click", nothing},
      {"FileListBox1Change", nothing},
      {"DirectoryListBox1Change", nothing},
      {"DriveComboBox1Change", nothing},
      {"RichEdit1Change", nothing},
      {"RzBmpButton1Click", nothing},
      {"FormMouseDown", nothing},
      {"MetaTimerTimer", [](PoolTemplate& self, Component&,
                            const EventArgs&) { self.meta_timer_->SetBool("Enabled", false); }},
  };
  // The lookup is exact and case-sensitive, because it uses a std::map keyed by string.
  auto found = table.find(name);
  if (found == table.end()) return nullptr;
  Body body = found->second;
  // The body is copied into the closure, so the closure does not depend on the table entry.
  return [this, body](Component& sender, const EventArgs& args) { body(*this, sender, args); };
}

void PoolTemplate::WriteBound(Component& sender, const std::string& value, const char* tag) {
  // The variable name comes from the control's hint; the tag is passed on to DefineVariable
  // unchanged.
  std::string variable = BoundVariableName(sender.Hint());
  if (variable.empty()) return;  // an unbound control writes nothing
  engine::DefineVariable(variable, value, tag);
}

void PoolTemplate::ApplyDialogRules() { dialogs::ApplyDialogRules(*form_, rules); }

void PoolTemplate::TagAction(Component& sender) {
  // The result is reset before the binding check, so a click during binding still clears an
  // earlier result.
  dialog_result = -1;
  if (BindingInProgress()) return;
  switch (sender.Tag()) {
    case 1:
      dialog_result = 6;
      break;
    case 2:
      dialog_result = 7;
      break;
    case 3:
      AskCancel(&sender);
      break;
    case 4: {
      std::string folder;
      // Unlike case 6, an empty folder is passed on, and SetTargetFolderEdits then clears the
      // target edits.
      if (ui::SelectFolderDialog("", "", folder, true, 0)) SetTargetFolderEdits(folder);
      break;
    }
    case 5:
      dialog_result = 8;
      custom_result = sender.Name();
      break;
    case 6: {
      std::string folder;
      if (ui::SelectFolderDialog("", "", folder, true, 0) && !folder.empty())
        SetCustomDirectoryEditText(folder, sender.Name());
      break;
    }
    default:
      break;
  }
  ApplyDialogRules();
}

void PoolTemplate::AskCancel(Component* sender) {
  int answer = ui::ShowMessageBoxFor(form_->Id(), utils::RuntimeMessage(utils::msgConfirmCancel),
                                     engine::GetWizardCaption(), 292);
  // Nothing is changed unless the message box returns 6.
  if (answer != 6) return;
  engine::SetVariable("PELK_IsCancelled", "TRUE", "ShowDesign");
  if (auto* control = dynamic_cast<ui::model::Control*>(sender)) {
    control->SetEnabled(false);
    // Recorded so that EnableAfterCancel can enable the control again later.
    disabled_by_cancel_.push_back(control);
  }
  // While a worker wait runs, the result is left alone: the timer's UpdateProgressDialog call
  // copies PELK_IsCancelled into PELK_thCancelled.
  if (!worker_wait_active) dialog_result = 2;
}

void PoolTemplate::EnableAfterCancel() {
  for (ui::model::Control* control : disabled_by_cancel_) control->SetEnabled(true);
  disabled_by_cancel_.clear();
}

bool PoolTemplate::CloseQuery() {
  // When closing is not allowed, the window always stays open; AskCancel sets dialog_result
  // instead.
  if (allow_close) return true;
  AskCancel(form_.get());
  return false;
}

void PoolTemplate::FormKeyDown(const EventArgs& args) {
  if (args.key != 37 && args.key != 39) return;
  if (BindingInProgress()) return;
  using namespace ui::model;
  // Keys 37 and 39 are ignored while the focus is in a control listed below, which uses these keys
  // itself.
  if (Control* focused = form_->ActiveControl()) {
    if (Is<TMaskEdit>(*focused) || Is<TEdit>(*focused) || Is<TMemo>(*focused) ||
        Is<TListBox>(*focused) || Is<TComboBox>(*focused) || Is<TPageControl>(*focused) ||
        Is<TTreeView>(*focused) || Is<TShellTreeView>(*focused) || Is<TTrackBar>(*focused) ||
        Is<TUpDown>(*focused) || Is<TCheckListBox>(*focused))
      return;
  }
  for (const auto& c : form_->Components()) {
    if (!(Is<TLabel>(*c) || Is<TButton>(*c) || Is<TBitBtn>(*c) || Is<TSpeedButton>(*c) ||
          Is<TImage>(*c) || Is<TShape>(*c)))
      continue;
    // The reset happens for each candidate, so when no enabled, visible candidate matches, the
    // result ends at -1. When the form has no candidates at all, the result is left unchanged.
    dialog_result = -1;
    auto& control = static_cast<Control&>(*c);
    if (!control.Enabled() || !ShowsOnForm(control)) continue;
    if (args.key == 39 && c->Tag() == 1) dialog_result = 6;
    if (args.key == 37 && c->Tag() == 2) dialog_result = 7;
    // The first match in component order decides the result.
    if (dialog_result != -1) return;
  }
}

// Only the dialog on screen shows progress, once a second; the other pooled dialogs' timers
// do nothing.
void PoolTemplate::Timer1Timer() {
  if (!IsShownDialog(*this)) return;
  // The timer stays off while the tick runs and is switched on again at the end.
  timer1_->SetBool("Enabled", false);
  if (wait_for_worker) {
    // The first tick of a wait only resets the worker's two flags. Later ticks show progress
    // unless the window is minimized, and set result 1 once PELK_thFinished reads true.
    if (!worker_wait_active) {
      worker_wait_active = true;
      engine::SetVariable("PELK_thCancelled", "FALSE", "");
      engine::SetVariable("PELK_thFinished", "FALSE", "");
    } else {
      if (form_->Get("WindowState") != "wsMinimized") UpdateProgressDialog("$PELK$", 0, 0, 0, true);
      if (utils::TextToBoolDefault(engine::GetVariable("PELK_thFinished"), false))
        dialog_result = 1;
    }
  } else if (engine::WorkerActive()) {
    UpdateProgressDialog("$PELK$", 0, 0, 0, true);
  }
  timer1_->SetBool("Enabled", true);
}

void PoolTemplate::RefreshBoundControls() {
  BindingScope binding;
  for (const auto& c : form_->Components()) {
    // Only Tag 100 controls are bound. Every value goes through CleanPath, and a shell tree takes
    // the value only if the folder exists.
    if (c->Tag() != 100) continue;
    try {
      std::string value = engine::CleanPath(engine::GetVariable(BoundVariableName(c->Hint())));
      if (Is<ui::model::TEdit>(*c) || Is<ui::model::TMaskEdit>(*c)) {
        c->Set("Text", value);
      } else if (Is<ui::model::TShellTreeView>(*c) && FolderExists(value)) {
        c->Set("Path", value);
      }
    } catch (const utils::RuntimeError&) {
      // one control's failure skips that control only
    }
  }
}

void PoolTemplate::RefreshInfoTexts() {
  const engine::FeatureLists& model = engine::Features();
  for (const auto& c : form_->Components()) {
    bool file_label = Is<ui::model::TFileLabel>(*c);
    if (!file_label && !Is<ui::model::TStaticText>(*c)) continue;
    std::string text;
    try {
      switch (c->Tag()) {
        case 2:
          text = utils::DecodeLineBreaks(model.GetComponentData(selected_component));
          break;
        case 3:
          text = engine::ComponentSizeText(model, selected_component);
          break;
        case 4:
          text = engine::RequiredSpaceText(model);
          break;
        case 5:
          text = engine::FreeSpaceText();
          break;
        case 6:
          text = engine::RemainingSpaceText(model);
          break;
        default:
          // This continue moves to the next component, so controls with other tags keep their
          // text.
          continue;  // not an info text: left as it is
      }
    } catch (const std::exception&) {
      text.clear();  // a failing look-up shows nothing
    }
    // Even an empty result is written, so a failed look-up clears the text.
    c->Set(file_label ? "FileName" : "Caption", text);
  }
}

void PoolTemplate::TakeTargetFolderSplit() {
  TargetFolderSplit& split = TargetSplit();
  // A missing TARGETDIR gives an empty value and an empty tail.
  split.value = engine::VariableExists("TARGETDIR")
                    ? engine::CleanPath(engine::GetVariable("TARGETDIR"))
                    : "";
  std::string existing = NearestExistingFolder(split.value);
  if (!existing.empty() && FolderExists(existing)) {
    std::string prefix = utils::IncludeDelimiterIfAny(existing);
    // The tail is the part of the target below its nearest existing folder. If the prefix is
    // "/opt/" and the target is "/opt/app/sub", the tail is "app/sub". A target that does not
    // start with the prefix gets an empty tail.
    split.missing_tail = split.value.rfind(prefix, 0) == 0 ? split.value.substr(prefix.size()) : "";
  } else {
    // When no folder of the target exists, the whole target counts as missing.
    split.missing_tail = split.value;
  }
}

void PoolTemplate::SetTargetFolderEdits(const std::string& folder) {
  const TargetFolderSplit& split = TargetSplit();
  // Without a recorded target, the chosen folder itself is the starting value.
  std::string value = split.value.empty() ? folder : split.value;
  if (folder.empty()) {
    value.clear();
  } else if (!utils::IsFolderOrBelow(value, folder)) {
    // Only a folder that holds the current target keeps it; "/App" does not hold "/Apps/x".
    value = utils::IncludeDelimiterIfAny(folder) + split.missing_tail;
  }
  for (const auto& c : form_->Components()) {
    if (!Is<ui::model::TEdit>(*c) || c->Tag() != 2) continue;
    std::string before = c->Get("Text");
    c->Set("Text", value);  // fires Edit1Change when the text changed
    // An unchanged text fires no change event, so the handler is called directly. This keeps the
    // variable write and the refreshes the same in both cases.
    if (before == value) Handler("Edit1Change")(*c, {});
  }
  RefreshInfoTexts();
  ApplyDialogRules();
}

void PoolTemplate::SetCustomDirectoryEditText(const std::string& folder, const std::string& name) {
  // The variable is named after the upper-cased control name. RefreshBoundControls then shows the
  // new folder in any Tag 100 control bound to that variable.
  engine::DefineVariable(utils::UpperCase(name), utils::IncludeDelimiterIfAny(folder),
                         "SetCustomDirectoryEditText");
  RefreshInfoTexts();
  RefreshBoundControls();
  ApplyDialogRules();
}

void PoolTemplate::AdvanceFocus(ui::model::Control& edit) {
  ui::model::Control* parent = edit.Parent();
  if (!parent) return;
  for (ui::model::Control* next : parent->Children()) {
    // The next control is the sibling whose TabOrder is exactly one higher: from 3, it is the one
    // with 4.
    if (next == &edit || next->TabOrder() != edit.TabOrder() + 1) continue;
    // A control that cannot take the focus is skipped.
    if (next->Enabled() && ShowsOnForm(*next)) form_->SetActiveControl(next);
    // The search ends at the first match even when that control cannot take the focus, so focus
    // never skips further.
    return;
  }
}

void PoolTemplate::PopupFeatureMenu(ui::model::TTreeView& tree, int x, int y) {
  ui::model::TreeNode* node = tree.Selected();
  // data holds a 1-based feature index, and a value of 0 or less means the node has no feature. A
  // data of 3 selects Names()[2].
  if (!node || node->data <= 0) return;
  engine::FeatureLists& model = engine::Features();
  size_t index = static_cast<size_t>(node->data - 1);
  if (index >= model.Names().size() || model.IsComponentChoiceLocked(model.Names()[index])) return;
  ImageListPool& pool = GetImageListPool();
  // These are set before the menu opens, so the pool's menu handlers can find the node, the tree
  // and this dialog.
  pool.popup_feature_node = node;
  pool.popup_tree = &tree;
  pool.popup_owner = this;
  pool.PopupMenuAt(x, y);
  // The menu may change feature choices, so the info texts and rules are refreshed afterwards.
  RefreshInfoTexts();
  ApplyDialogRules();
}

}  // namespace dialogs
