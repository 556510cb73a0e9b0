/*
 * Prepares a pooled dialog before display and undoes that preparation afterwards. PrepareDialog
 * looks up the form and, inside a BindingScope, passes each bound component to BindComponent,
 * which branches on widget class. Depending on the class, it remembers and translates the design
 * text, expands variables in it, seeds the value from the variable the Hint names, and attaches
 * the form's named handlers. After the scope closes, FireInitialSelections raises tree and
 * check-list events so their handlers write the starting selections. RestoreDialogTexts walks the
 * same components, detaches those handlers and writes the remembered texts back, so the next
 * preparation starts from placeholders again.
 */
#include "dialogs/dialog_binding.h"

#include <filesystem>

#include "dialogs/bound_variable.h"
#include "dialogs/dialog_file.h"
#include "dialogs/dialog_pool.h"
#include "dialogs/feature_controls.h"
#include "dialogs/original_texts.h"
#include "dialogs/pool_template.h"
#include "engine/engine_globals.h"
#include "engine/hosts/progress_display.h"
#include "engine/support/script_text.h"
#include "engine/support/wizard_caption.h"
#include "engine/variables/compiler_variables.h"
#include "engine/variables/variable_expansion.h"
#include "engine/variables/variable_store.h"
#include "ui/model/standard_classes.h"
#include "utils/caption_suffix.h"
#include "utils/errors.h"
#include "utils/line_breaks.h"
#include "utils/text_case.h"
#include "utils/truth_values.h"

namespace dialogs {
namespace {

namespace fs = std::filesystem;
using namespace ui::model;

// The form itself is remembered under the dialog's name rather than its component name, so its
// caption gets a key of its own in the original-text store.
std::string ControlName(PoolTemplate& form, Component& c) {
  return &c == &form.Form() ? form.DialogName() : c.Name();
}

bool LanguageActive() { return !CurrentLanguage().empty(); }

// Steps 1-2 (and 3 with `translate`) of the text step: remember the design text, take the
// remembered one, translate it. The design text comes from the snapshot taken at load, so a
// caption that an earlier display expanded still starts from its placeholder.
std::string RememberedText(PoolTemplate& form, Component& c, bool translate) {
  std::string dialog = form.DialogName();
  std::string name = ControlName(form, c);
  RememberOriginalText(dialog, name, form.DesignText(name));
  std::string text = OriginalText(dialog, name);
  if (translate && LanguageActive()) text = TranslatedText(dialog, name);
  return text;
}

// Expansion runs after translation, so placeholders inside a translated text are replaced as well.
void TextStep(PoolTemplate& form, Component& c, const char* property) {
  c.Set(property, engine::ExpandVariables(RememberedText(form, c, true)));
}

// The items arrive as one text; line breaks are normalized before it becomes the item list, and
// blank entries are dropped afterwards.
void ItemsStep(PoolTemplate& form, ItemListControl& list) {
  std::string text = engine::ExpandVariables(RememberedText(form, list, true));
  list.Set("Items", utils::NormalizeLineBreaks(text));
  list.RemoveEmptyItems();
}

// The handler is looked up on the form by the same name that is stored with the event.
void Attach(PoolTemplate& form, Component& c, const char* event, const char* handler) {
  c.SetHandler(event, handler, form.Handler(handler));
}

// An empty Hint means the control is unbound; an undefined variable also gives nothing, so the
// caller keeps whatever the control already shows.
std::optional<std::string> BoundValue(Component& c) {
  if (c.Hint().empty()) return std::nullopt;
  return ResolveVariableReferenceOrNothing(c.Hint());
}

// Only the text "True", compared ignoring case, turns double buffering on.
bool ForceDoubleBuffer() {
  return utils::SameText(engine::ExpandCompilerVariables("#FORCE_DOUBLEBUFFER#"), "True");
}

std::vector<std::string> ValueLines(const std::string& value) {
  return SplitLines(utils::NormalizeLineBreaks(value));
}

// Tag 1 selects the readme and any other tag the license. The language file is tried first, then
// the plain one, and with neither a hint text is shown. For example, language "de" with tag 2
// tries license.de.txt and then license.txt. The error_code overload makes a failed check count as
// a missing file instead of throwing.
std::string ReadmeText(std::int64_t tag) {
  std::string base = tag == 1 ? "readme" : "license";
  std::string folder = DialogSupportFolder();
  std::string language = CurrentLanguage();
  std::string localized = folder + base + "." + language + ".txt";
  std::error_code ec;
  if (fs::is_regular_file(localized, ec)) return ReadDialogFile(localized);
  if (fs::is_regular_file(folder + base + ".txt", ec))
    return ReadDialogFile(folder + base + ".txt");
  return "Add a " + base + "." + language + ".txt or " + base +
         ".txt file to your project as a support file/creative to display it here.";
}

// When the product is hidden, the first occurrence of the wizard suffix is removed; otherwise it
// is appended only when absent. Repeated preparation therefore never doubles it: "Setup" gains the
// suffix once, and the next pass finds it and leaves it.
void BindForm(PoolTemplate& form) {
  TForm& f = form.Form();
  TextStep(form, f, "Caption");
  std::string caption = f.Get("Caption");
  std::string suffix = utils::WizardCaptionSuffix();
  size_t at = caption.find(suffix);
  if (engine::HideProductInCaption()) {
    if (at != std::string::npos) caption.erase(at, suffix.size());
  } else if (at == std::string::npos) {
    caption += suffix;
  }
  f.Set("Caption", caption);
}

void BindMemo(PoolTemplate& form, TMemo& memo) {
  // Read before any change, so a memo at the largest 32-bit int is treated as unlimited and is
  // never lowered to 1,048,576 below.
  bool unlimited = memo.GetInt("MaxLength") == 2147483647;
  // The memo starts from the untranslated remembered text; expansion, if any, happens further
  // down.
  memo.Set("Lines", RememberedText(form, memo, false));
  bool bound = !memo.Hint().empty();
  // Unbound memos are read-only and get no change handler, so they cannot write to any variable.
  memo.SetBool("ReadOnly", !bound);
  if (bound) Attach(form, memo, "OnChange", "Memo1Change");
  std::int64_t tag = memo.Tag();
  // Readme and license memos (tags 1 and 2) get room for at least 1,048,576 characters unless
  // already unlimited.
  if ((tag == 1 || tag == 2) && memo.GetInt("MaxLength") < 1048576 && !unlimited)
    memo.SetInt("MaxLength", 1048576);
  // A bound memo shows its variable's value through CleanPath; when the variable is undefined, the
  // remembered text stays unexpanded. An unbound memo has the placeholders in its own text
  // expanded instead.
  if (bound) {
    if (auto value = BoundValue(memo)) memo.Set("Lines", engine::CleanPath(*value));
  } else {
    memo.Set("Lines", engine::ExpandVariables(memo.Get("Lines")));
  }
  // For tags 1 and 2 the file text replaces whatever the binding above wrote.
  if (tag == 1 || tag == 2) memo.Set("Lines", ReadmeText(tag));
  memo.Set("ScrollBars", "ssAutoBoth");
}

// Mask edits also get a key-up handler and take the variable's value unchanged; plain edits pass
// it through CleanPath.
void BindEdit(PoolTemplate& form, Component& edit, bool mask) {
  if (mask) {
    Attach(form, edit, "OnChange", "MaskEdit1Change");
    Attach(form, edit, "OnKeyUp", "MaskEdit1KeyUp");
  } else {
    Attach(form, edit, "OnChange", "Edit1Change");
  }
  edit.Set("Text", RememberedText(form, edit, true));
  if (auto value = BoundValue(edit)) edit.Set("Text", mask ? *value : engine::CleanPath(*value));
  // Defaults apply only when the edit is still empty after binding. Tags 1 to 4 index the
  // placeholder table, and any other tag leaves the edit empty; for example, an empty mask edit
  // with tag 2 receives the expanded $TARGETDIR$.
  if (!edit.Get("Text").empty()) return;
  static const char* defaults[] = {"", "$STARTMENU$", "$TARGETDIR$", "$USERNAME$", "$USERCOMPANY$"};
  std::int64_t tag = edit.Tag();
  if (tag < 1 || tag > 4) return;
  std::string expanded = engine::ExpandVariables(defaults[tag]);
  edit.Set("Text", mask ? expanded : engine::CleanPath(defaults[tag]));
}

// Branches are tried in order and the first class check that matches wins, so a component
// satisfying several checks is bound by the earliest one.
void BindComponent(PoolTemplate& form, Component& c, const std::string& nearest_target) {
  if (&c == &form.Form()) return BindForm(form);
  if (As<TLabel>(c)) {
    Attach(form, c, "OnClick", "Label1Click");
    TextStep(form, c, "Caption");
  } else if (As<TStaticText>(c)) {
    TextStep(form, c, "Caption");
    // A tag-1 static text shows the current progress text in place of its translated caption.
    if (c.Tag() == 1) c.Set("Caption", ResolveVariableReference("$PROGRESSTEXT$"));
  } else if (As<TFileLabel>(c)) {
    TextStep(form, c, "FileName");
    if (c.Tag() == 1) c.Set("FileName", ResolveVariableReference("$PROGRESSTEXT$"));
  } else if (As<TPanel>(c) || As<TGroupBox>(c) || As<TTabSheet>(c)) {
    TextStep(form, c, "Caption");
  } else if (As<TProgressBar>(c)) {
    c.SetBool("DoubleBuffered", ForceDoubleBuffer());
    // Only tag-1 bars follow PROGRESS, and an empty value leaves the position alone. Integers are
    // clamped to 0..100, so "150" shows 100 and "-5" shows 0.
    if (c.Tag() == 1) {
      std::string value = ResolveVariableReference("PROGRESS");
      if (!value.empty()) {
        auto position = engine::ProgressInteger(value);  // no integer: a full bar
        c.SetInt("Position", position ? std::clamp<std::int64_t>(*position, 0, 100) : 100);
      }
    }
  } else if (As<TTrackBar>(c)) {
    Attach(form, c, "OnChange", "TrackBar1Change");
    if (auto value = BoundValue(c)) c.SetInt("Position", ParseIntegerText(*value));
  } else if (As<TButton>(c) || As<TSpeedButton>(c) || As<TBitBtn>(c)) {
    const char* handler = As<TButton>(c)        ? "Button1Click"
                          : As<TSpeedButton>(c) ? "SpeedButton1Click"
                                                : "BitBtn1Click";
    Attach(form, c, "OnClick", handler);
    TextStep(form, c, "Caption");
  } else if (auto* image = As<TImage>(c)) {
    Attach(form, c, "OnClick", "Image1Click");
    // A relative picture name lies in the support folder; the process's current folder is the
    // user's and is never changed (worker threads and children rely on it).
    std::string file = engine::ExpandVariables("$" + c.Name() + "$");
    if (!file.empty() && file[0] != '/') file = DialogSupportFolder() + file;
    std::error_code ec;
    // A missing picture file, or a failed check, leaves the design picture in place.
    if (fs::is_regular_file(file, ec)) image->LoadPictureFromFile(file);
  } else if (As<TShape>(c)) {
    Attach(form, c, "OnMouseUp", "Shape1MouseUp");
  } else if (auto* memo = As<TMemo>(c)) {
    BindMemo(form, *memo);
  } else if (As<TCheckBox>(c) || As<TRadioButton>(c)) {
    Attach(form, c, "OnClick", As<TCheckBox>(c) ? "CheckBox1Click" : "RadioButton1Click");
    // The value is parsed with the strict truth-text reading before the caption step runs.
    if (auto value = BoundValue(c)) c.SetBool("Checked", utils::TextToBoolStrict(*value));
    TextStep(form, c, "Caption");
  } else if (auto* checks = As<TCheckListBox>(c)) {
    ItemsStep(form, *checks);
    Attach(form, c, "OnClick", "CheckListBox1Click");
    // Each line of the value checks the item whose text matches it, ignoring case.
    if (auto value = BoundValue(c))
      for (const std::string& line : ValueLines(*value))
        checks->SetChecked(checks->IndexOfIgnoringCase(line), true);
    // Feature lists (tag 1) are filled after the bound value is applied. OnClickCheck is attached
    // only to feature or bound lists, the same condition FireInitialSelections tests before firing
    // it.
    if (c.Tag() == 1) FillFeatureCheckList(*checks);
    if (c.Tag() == 1 || !c.Hint().empty())
      Attach(form, c, "OnClickCheck", "CheckListBox1ClickCheck");
  } else if (auto* list = As<TListBox>(c)) {
    ItemsStep(form, *list);
    Attach(form, c, "OnClick", "ListBox1Click");
    if (!c.Hint().empty())
      for (const std::string& line : ValueLines(ResolveVariableReference(c.Hint())))
        list->SetSelected(list->IndexOfIgnoringCase(line), true);
  } else if (auto* tree = As<TTreeView>(c)) {
    c.SetBool("HideSelection", false);
    Attach(form, c, "OnChange", "TreeView1Change");
    c.SetBool("ReadOnly", true);
    // Node texts are expanded in place, and NodesChanged is called once after all of them are
    // edited.
    for (TreeNode* node : tree->AllNodes()) node->SetText(engine::ExpandVariables(node->Text()));
    tree->NodesChanged();
    // A feature tree is filled, fully expanded and given its first node as selection, so the
    // OnChange fired later has a node to report.
    if (c.Tag() == 1) {
      FillFeatureTree(*tree);
      tree->FullExpand();
      if (!tree->Nodes().empty()) tree->SetSelected(tree->Nodes().front().get());
      Attach(form, c, "OnMouseUp", "TreeView1MouseUp");
      Attach(form, c, "OnKeyUp", "TreeView1KeyUp");
    }
  } else if (As<TShellTreeView>(c)) {
    c.SetBool("DoubleBuffered", ForceDoubleBuffer());
    c.SetBool("HideSelection", false);
    Attach(form, c, "OnChange", "ShellTreeView1Change");
    std::error_code ec;
    // The bound value is used only when it names an existing folder; a tag-1 tree then switches to
    // the nearest target folder, or that path's parent when it is not a folder.
    if (auto value = BoundValue(c); value && fs::is_directory(*value, ec)) c.Set("Path", *value);
    if (c.Tag() == 1) {
      std::string start = nearest_target;
      if (!fs::is_directory(start, ec)) start = fs::path(start).parent_path().string();
      c.Set("Path", start);
    }
  } else if (auto* combo = As<TComboBox>(c)) {
    ItemsStep(form, *combo);
    Attach(form, c, "OnChange", "ComboBox1Change");
    // OnClick is attached only to bound combos. A drop-down list selects the item matching the
    // value ignoring case, and no match leaves the index unchanged; an editable combo takes the
    // value as its text.
    if (!c.Hint().empty()) {
      Attach(form, c, "OnClick", "ComboBox1Click");
      if (auto value = BoundValue(c)) {
        if (combo->IsDropDownList()) {
          int index = combo->IndexOfIgnoringCase(*value);
          if (index >= 0) combo->SetItemIndex(index);
        } else {
          combo->Set("Text", utils::NormalizeLineBreaks(*value));
        }
      }
    }
  } else if (As<TMaskEdit>(c)) {
    BindEdit(form, c, true);
  } else if (As<TEdit>(c)) {
    BindEdit(form, c, false);
  }
}

// Fires the handlers that write a dialog's initial selections (after binding has ended).
void FireInitialSelections(PoolTemplate& form) {
  for (const auto& c : form.Form().Components()) {
    // Trees fire OnChange carrying their current selection; check lists fire OnClick and, only
    // under the condition that attached it, OnClickCheck.
    if (auto* tree = As<TTreeView>(*c)) {
      EventArgs args;
      args.node = tree->Selected();
      c->Fire("OnChange", args);
    } else if (As<TCheckListBox>(*c)) {
      c->Fire("OnClick");
      if (c->Tag() == 1 || !c->Hint().empty()) c->Fire("OnClickCheck");
    }
  }
}

}  // namespace

void PrepareDialog(const std::string& key) {
  if (engine::Globals().silentMode) return;
  // Clearing the store first makes each text be remembered afresh from the design snapshot.
  ClearOriginalTexts();
  // The nearest existing folder of the cleaned TARGETDIR is worked out once and shared by all
  // shell trees.
  std::string nearest = NearestExistingFolder(engine::CleanPath(engine::GetVariable("TARGETDIR")));
  PoolTemplate* form = GetPoolDialog(key);
  if (!form) throw utils::RuntimeError("No dialog available for key " + key);
  form->EnableAfterCancel();
  {
    // The scope covers binding, info-text refresh and rules; the initial events fire only after it
    // has closed.
    BindingScope binding;
    for (Component* c : form->BoundComponents()) BindComponent(*form, *c, nearest);
    form->RefreshInfoTexts();
    form->ApplyDialogRules();
  }
  FireInitialSelections(*form);
}

void RestoreDialogTexts(const std::string& key) {
  if (engine::Globals().silentMode) return;
  PoolTemplate* form = GetPoolDialog(key);
  if (!form) return;
  // Recording this form as the previous dialog lets a later transition or hide take its window
  // down too.
  SetPreviousDialogHandle(form->Handle());
  BindingScope binding;
  std::string dialog = form->DialogName();
  for (Component* c : form->BoundComponents()) {
    // The form's own caption is left as it is. Track bars, images, shapes and both tree kinds only
    // lose their handlers; trees are also made read-only again.
    if (c == &form->Form()) continue;
    std::string original = OriginalText(dialog, c->Name());
    if (As<TLabel>(*c) || As<TGroupBox>(*c) || As<TButton>(*c) || As<TSpeedButton>(*c) ||
        As<TBitBtn>(*c) || As<TCheckBox>(*c) || As<TRadioButton>(*c)) {
      // OnClick is cleared only where the component has that property.
      if (c->HasProperty("OnClick")) c->ClearHandler("OnClick");
      c->Set("Caption", original);
    } else if (As<TStaticText>(*c)) {
      c->Set("Caption", original);
    } else if (As<TTrackBar>(*c)) {
      c->ClearHandler("OnChange");
    } else if (As<TImage>(*c)) {
      c->ClearHandler("OnClick");
    } else if (As<TShape>(*c)) {
      c->ClearHandler("OnMouseUp");
    } else if (As<TListBox>(*c)) {
      c->ClearHandler("OnClick");
      c->Set("Items", original);
    } else if (As<TComboBox>(*c)) {
      c->ClearHandler("OnChange");
      c->Set("Items", original);
    } else if (As<TMemo>(*c) || As<TEdit>(*c)) {
      c->ClearHandler("OnChange");
      c->Set("Text", original);
    } else if (As<TMaskEdit>(*c)) {
      c->ClearHandler("OnChange");
      c->ClearHandler("OnKeyUp");
      c->Set("Text", original);
    } else if (As<TTreeView>(*c)) {
      c->ClearHandler("OnChange");
      c->SetBool("ReadOnly", true);
    } else if (As<TShellTreeView>(*c)) {
      c->ClearHandler("OnChange");
    }
  }
  form->RefreshInfoTexts();
  form->ApplyDialogRules();
}

}  // namespace dialogs
