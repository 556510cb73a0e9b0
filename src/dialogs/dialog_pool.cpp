/*
 * Keeps a pool of dialog forms keyed by upper-cased name, builds them from dialog files and shows,
 * hides and frees them. All state lives in one process-wide PoolState: the items, the (position,
 * path) records used to rebuild a freed form, and the shown, previous and modeless window handles.
 * LoadPoolDialog registers a key and builds its form. GetPoolDialog rebuilds a freed one, evicting
 * off-screen forms two at a time until creation succeeds. ShowPoolDialog positions and activates a
 * form, hides the one before it, and for a modal call pumps events until a result is set;
 * InitDialogPool, LoadPoolDialog, ShowPoolDialog and DoneDialogPool require the main thread.
 */
#include "dialogs/dialog_pool.h"

#include <filesystem>
#include <memory>

#include "dialogs/dialog_rules.h"
#include "dialogs/image_list_pool.h"
#include "dialogs/original_texts.h"
#include "dialogs/pool_template.h"
#include "engine/engine_globals.h"
#include "engine/support/signal_cancel.h"
#include "engine/support/trace_log.h"
#include "engine/variables/variable_store.h"
#include "ui/event_loop.h"
#include "ui/lfm/lfm_parser.h"
#include "ui/screen_info.h"
#include "ui/ui_services.h"
#include "utils/errors.h"
#include "utils/text_case.h"

namespace dialogs {
namespace {

namespace fs = std::filesystem;

struct PoolItem {
  std::string key;  // upper-cased
  std::unique_ptr<PoolTemplate> form;
  // Why the last creation failed; a file that is no dialog stays failed (freeing other
  // dialogs cannot cure it).
  std::string failure;
  // Set only by a dialog-file parse error; GetPoolDialog then gives up, and LoadPoolDialog clears
  // it so a reload tries again.
  bool incurable = false;
};

struct PoolState {
  std::string support_folder;
  std::vector<PoolItem> items;
  // Pairs of item index, as decimal text, and dialog path; one pair is appended on each load.
  std::vector<std::pair<std::string, std::string>> files;
  std::string shown_key;
  PoolTemplate* shown_form = nullptr;
  std::uint64_t shown_handle = 0;
  std::uint64_t previous_handle = 0;
  std::uint64_t modeless_handle = 0;
  // Centering applies to the first display and after any size change; later displays reuse
  // last_left and last_top.
  bool center_next = true;
  int last_left = 0, last_top = 0, last_width = 0, last_height = 0;
};

PoolState& State() {
  static PoolState state;
  return state;
}

PoolItem* FindItem(const std::string& key) {
  std::string upper = utils::UpperCase(key);
  for (PoolItem& item : State().items)
    if (item.key == upper) return &item;
  return nullptr;
}

void HideWindow(std::uint64_t handle) {
  if (handle == 0) return;
  if (ui::model::TForm* form = ui::model::TForm::FromId(handle)) form->SetVisible(false);
}

// Frees the form of an item and forgets every handle that pointed at it.
void FreeForm(PoolItem& item) {
  PoolState& s = State();
  std::uint64_t handle = item.form->Handle();
  if (s.shown_form == item.form.get()) s.shown_form = nullptr;
  if (s.shown_handle == handle) s.shown_handle = 0;
  if (s.previous_handle == handle) s.previous_handle = 0;
  item.form.reset();
  ui::MainLoop().ProcessMessages();
}

bool OnScreen(const PoolItem& item) {
  // A form counts as on screen when it is the shown form, the modeless window, or the form of the
  // shown key.
  const PoolState& s = State();
  return item.form.get() == s.shown_form || item.form->Handle() == s.modeless_handle ||
         (!s.shown_key.empty() && item.key == utils::UpperCase(s.shown_key));
}

// Frees up to two live forms that are not on screen, in pool order; answers how many.
int EvictRound() {
  int freed = 0;
  for (PoolItem& item : State().items) {
    if (freed == 2) break;
    if (!item.form || OnScreen(item)) continue;
    FreeForm(item);
    ++freed;
  }
  return freed;
}

std::string FileOfPosition(size_t position) {
  std::string text = std::to_string(position);
  // The first record for the position wins; an empty path comes back when none exists.
  for (const auto& [pos, path] : State().files)
    if (pos == text) return path;
  return {};
}

// Creates the host form and reads its rules; records the failure on the item.
bool CreateForm(PoolItem& item, const std::string& path) {
  try {
    auto form = std::make_unique<PoolTemplate>(path);
    item.form = std::move(form);
    item.failure.clear();
  } catch (const ui::lfm::FormFileError& error) {
    // A file that is no dialog is reported at once; a missing one when it is displayed.
    item.failure = error.what();
    item.incurable = true;
    engine::WriteSetupLog("      Dialog not loaded: " + item.failure);
    return false;
  } catch (const std::exception& error) {
    item.failure = error.what();
    return false;
  }
  // Rules are read only once the form exists, from the dialog path with ".qonf" appended.
  item.form->rules = ReadRulesFile(path + ".qonf");
  return true;
}

void Transition(PoolTemplate& form) {
  PoolState& s = State();
  // Nothing happens when no dialog is shown or when the same form is displayed again.
  if (!s.shown_form || s.shown_form == &form) return;
  ui::model::TForm& old = s.shown_form->Form();
  std::string fx = engine::GetVariable("FX");
  bool blend = fx == "SLIDE" || fx == "FADE";
  if (blend) {
    // The old dialog vanishes at once instead of being seen while it is hidden.
    old.SetInt("AlphaBlendValue", 0);
    old.SetBool("AlphaBlend", true);
    ui::MainLoop().ProcessMessages();
  }
  s.shown_form->allow_close = true;
  old.SetVisible(false);
  HideWindow(s.shown_handle);
  HideWindow(s.previous_handle);
  if (blend) {
    // The old form is made opaque again after hiding, ready for its next display.
    old.SetInt("AlphaBlendValue", 255);
    old.SetBool("AlphaBlend", false);
  }
}

void Activate(PoolTemplate& form) {
  ui::Services().MirrorForm(form.Form());
  form.TakeTargetFolderSplit();
  form.Form().SetVisible(true);
  // The modeless handle is recorded for modal displays too.
  State().modeless_handle = form.Handle();
}

void Position(PoolTemplate& form) {
  PoolState& s = State();
  ui::model::TForm& f = form.Form();
  int width = static_cast<int>(f.GetInt("Width")), height = static_cast<int>(f.GetInt("Height"));
  // Any size change forces centering; for example, a 600x400 dialog on a 1920x1080 screen is
  // placed at Left 660, Top 340.
  if (!s.center_next && (width != s.last_width || height != s.last_height)) s.center_next = true;
  if (s.center_next) {
    ui::ScreenInfo screen = ui::PrimaryScreenInfo();
    f.Set("Position", "poScreenCenter");
    f.SetInt("Left", (screen.width - width) / 2);
    f.SetInt("Top", (screen.height - height) / 2);
    s.last_width = width;
    s.last_height = height;
  } else {
    f.Set("Position", "poDesigned");
    f.SetInt("Left", s.last_left);
    f.SetInt("Top", s.last_top);
  }
  s.center_next = false;
}

}  // namespace

void InitDialogPool(const std::string& supportFolder, bool /*registerClasses*/) {
  ui::RequireMainThread("InitDialogPool");
  // Every class a dialog file may hold is known to the widget model's factory.
  DoneDialogPool();
  PoolState& s = State();
  s.support_folder = supportFolder;
  s.center_next = true;
  engine::SetVariable("PELK_IsCancelled", "FALSE", "ShowDesign");
}

std::int64_t LoadPoolDialog(const std::string& key, const std::string& dialogFile) {
  ui::RequireMainThread("LoadPoolDialog");
  PoolState& s = State();
  PoolItem* item = FindItem(key);
  if (!item) {
    s.items.push_back(PoolItem{utils::UpperCase(key), nullptr, {}, false});
    item = &s.items.back();
  } else if (item->form) {
    item->form->Form().SetVisible(false);
    FreeForm(*item);
  }
  size_t position = static_cast<size_t>(item - s.items.data());
  s.files.emplace_back(std::to_string(position), dialogFile);
  item->incurable = false;
  // Returns -1 on failure and the form's handle on success.
  if (!CreateForm(*item, dialogFile)) return -1;
  return static_cast<std::int64_t>(item->form->Handle());
}

PoolTemplate* GetPoolDialog(const std::string& key) {
  PoolItem* item = FindItem(key);
  if (!item) return nullptr;
  if (item->form) return item->form.get();
  if (item->incurable) return nullptr;
  std::string path = FileOfPosition(static_cast<size_t>(item - State().items.data()));
  // Each round frees up to two off-screen forms before creation is retried; an incurable failure
  // stops at once.
  while (EvictRound() > 0) {
    if (CreateForm(*item, path)) return item->form.get();
    if (item->incurable) return nullptr;
  }
  return nullptr;
}

std::int64_t ShowPoolDialog(const std::string& key, std::string& customAnswer, bool modal,
                            bool workerWait) {
  ui::RequireMainThread("ShowPoolDialog");
  PoolState& s = State();
  engine::SetVariable("PELK_IsCancelled", "FALSE", "ShowDesign");
  s.shown_key = key;
  // Silent mode records the key and returns 6 without creating or showing anything.
  if (engine::Globals().silentMode) return 6;
  ui::RequireWindows();
  PoolTemplate* form = GetPoolDialog(key);
  if (!form) {
    PoolItem* item = FindItem(key);
    std::string why = item && !item->failure.empty() ? ": " + item->failure : "";
    throw utils::RuntimeError("No dialog available for key " + key + why);
  }
  ui::model::TForm& f = form->Form();
  form->EnableAfterCancel();
  bool was_visible = f.Visible();
  Position(*form);
  form->modeless = !modal;
  form->RecreateDialogWindow();
  // Texts are measured in the window's fonts from here on.
  f.UpdateTextLayout();
  std::int64_t answer;
  if (modal) {
    if (workerWait) form->wait_for_worker = true;
    form->dialog_result = -1;
    form->allow_close = false;
    Activate(*form);
    Transition(*form);
    s.shown_form = form;
    s.shown_handle = form->Handle();
    // The loop polls every 100 ms until a handler sets a result; a signal cancel sets 2 unless a
    // worker wait is active.
    while (form->dialog_result == -1) {
      // A signal's cancel closes the page as its Cancel button would.
      if (engine::CancelSignal() != 0 && !form->worker_wait_active)
        form->dialog_result = 2;
      else
        ui::MainLoop().WaitForEvent(ui::Millis(100));
    }
    answer = form->dialog_result;
    // Only answer 8 carries a custom text; any other answer clears it.
    customAnswer = answer == 8 ? form->custom_result : std::string();
    s.shown_key.clear();
  } else {
    answer = static_cast<std::int64_t>(form->Handle());
    form->allow_close = false;
    Activate(*form);
    // An already visible form is double-buffered during the transition and switched back right
    // after.
    if (was_visible) f.SetBool("DoubleBuffered", true);
    Transition(*form);
    s.shown_form = form;
    s.shown_handle = form->Handle();
    f.SetBool("DoubleBuffered", false);
  }
  // The final position is stored so the next non-centered display opens at the same place.
  s.last_left = static_cast<int>(f.GetInt("Left"));
  s.last_top = static_cast<int>(f.GetInt("Top"));
  return answer;
}

void HidePoolDialog(const std::string& key) {
  PoolState& s = State();
  // Both the current dialog and the dialog of the key are hidden, skipping empty names.
  for (const std::string& k : {CurrentDialogName(), key}) {
    if (k.empty()) continue;
    PoolTemplate* form = GetPoolDialog(k);
    if (!form) continue;
    form->allow_close = true;
    form->Form().SetVisible(false);
    s.modeless_handle = 0;
    HideWindow(s.shown_handle);
    HideWindow(s.previous_handle);
    ui::MainLoop().ProcessMessages();
    if (form == s.shown_form) {
      s.shown_form = nullptr;
      s.shown_handle = 0;
    }
    s.shown_key.clear();
    s.last_left = static_cast<int>(form->Form().GetInt("Left"));
    s.last_top = static_cast<int>(form->Form().GetInt("Top"));
  }
}

std::string CurrentDialogName() { return State().shown_key; }

void DoneDialogPool() {
  ui::RequireMainThread("DoneDialogPool");
  PoolState& s = State();
  // Forms are freed before the state is replaced by a fresh PoolState.
  for (PoolItem& item : s.items) item.form.reset();
  s = PoolState{};
  ClearOriginalTexts();
  FreeImageListPool();
}

const std::string& DialogSupportFolder() { return State().support_folder; }
std::uint64_t ModelessDialogHandle() { return State().modeless_handle; }
void SetModelessDialogHandle(std::uint64_t handle) { State().modeless_handle = handle; }
std::uint64_t PreviousDialogHandle() { return State().previous_handle; }
void SetPreviousDialogHandle(std::uint64_t handle) { State().previous_handle = handle; }

bool IsShownDialog(const PoolTemplate& form) {
  const PoolState& s = State();
  if (&form == s.shown_form) return true;
  // With no shown form, the form of the shown key still counts as shown.
  if (s.shown_key.empty()) return false;
  const PoolItem* item = FindItem(s.shown_key);
  return item && item->form.get() == &form;
}

// Returns a copy of the records, so callers cannot change the pool's list.
std::vector<std::pair<std::string, std::string>> DialogFiles() { return State().files; }

}  // namespace dialogs
