// Progress reports of worker threads and their display in the dialog on screen.

#include "dialogs/dialog_pool.h"
#include "dialogs/original_texts.h"
#include "dialogs/pool_template.h"
#include "engine/engine_globals.h"
#include "engine/hosts/progress_display.h"
#include "engine/support/tick_count.h"
#include "engine/variables/engine_lock.h"
#include "engine/variables/variable_expansion.h"
#include "engine/variables/variable_store.h"
#include "ui/model/property_text.h"
#include "utils/errors.h"
#include "utils/truth_values.h"

namespace dialogs {
namespace {

// One progress report: a text, a position and a range.
struct ProgressGroup {
  std::string text;
  std::int64_t progress = 0, maximum = 0, minimum = 0;
};

// The reported group, read under one hold of the lock so that it never mixes two reports.
ProgressGroup ReadReportedGroup() {
  const engine::EngineLockHold hold;
  return ProgressGroup{engine::GetVariable("PELK_thProgressText"),
                       engine::ProgressInteger(engine::GetVariable("PELK_thProgress")).value_or(0),
                       engine::ProgressInteger(engine::GetVariable("PELK_thMax")).value_or(0),
                       engine::ProgressInteger(engine::GetVariable("PELK_thMin")).value_or(0)};
}

void SetIfDifferent(ui::model::Component& c, const char* property, const std::string& value) {
  // The property is written only when its text form differs from the current one.
  if (c.Get(property) != value) c.Set(property, value);
}

void UpdateProgressBar(ui::model::Component& bar, const ProgressGroup& group) {
  try {
    if (bar.Tag() == 1) {
      SetIfDifferent(bar, "Style", "pbstNormal");
      // Bars count in 32 bits: beyond that, every figure is shown in units of 1024.
      bool fits = group.maximum <= 2147483647;
      auto scaled = [&](std::int64_t v) { return std::to_string(fits ? v : v / 1024); };
      SetIfDifferent(bar, "Max", scaled(group.maximum));
      SetIfDifferent(bar, "Min", scaled(group.minimum));
      SetIfDifferent(bar, "Position", scaled(group.progress));
    } else if (bar.Tag() == 100) {
      SetIfDifferent(bar, "Max", "100");
      SetIfDifferent(bar, "Min", "0");
      // The bar's hint names a variable: with the hint "PCT", "$PCT$" is expanded. A value that
      // gives no integer fills the bar.
      auto percent = engine::ProgressInteger(engine::ExpandVariables("$" + bar.Hint() + "$"));
      SetIfDifferent(bar, "Position", percent ? std::to_string(*percent) : bar.Get("Max"));
    }
  } catch (const utils::RuntimeError&) {
    // When a property write fails, the bar is shown full.
    SetIfDifferent(bar, "Position", bar.Get("Max"));
  }
}

}  // namespace

void ReportThreadProgress(const std::string& text, std::int64_t progress, std::int64_t maximum,
                          std::int64_t minimum) {
  engine::WriteThreadProgress(text, progress, maximum, minimum);
}

void UpdateProgressDialog(const std::string& text, std::int64_t progress, std::int64_t maximum,
                          std::int64_t minimum, bool copyCancel) {
  bool cancelled = utils::TextToBoolDefault(engine::GetVariable("PELK_IsCancelled"), false);
  // The cancel state is copied before the silent-mode return, so workers see a cancel even when
  // nothing is displayed.
  if (copyCancel) engine::SetVariable("PELK_thCancelled", utils::BoolToUpperText(cancelled), "");
  if (engine::Globals().silentMode) return;
  ProgressGroup group{text, progress, maximum, minimum};
  // "$PELK$" means the worker's stored report is shown instead of the arguments.
  if (text == "$PELK$") group = ReadReportedGroup();
  std::string key = CurrentDialogName();
  if (key.empty()) return;
  PoolTemplate* form = GetPoolDialog(key);
  if (!form) return;
  using namespace ui::model;
  for (Component* c : form->BoundComponents()) {
    // Click handlers are attached again on every refresh.
    if (Is<TLabel>(*c)) c->SetHandler("OnClick", "Label1Click", form->Handler("Label1Click"));
    if (Is<TButton>(*c)) c->SetHandler("OnClick", "Button1Click", form->Handler("Button1Click"));
    const bool file_label = Is<TFileLabel>(*c);
    const bool static_text = Is<TStaticText>(*c);
    if ((static_text || file_label) && c->Tag() == 1) {
      SetIfDifferent(*c, file_label ? "FileName" : "Caption", group.text);
    } else if (Is<TLabel>(*c) || Is<TPanel>(*c) || Is<TButton>(*c) || Is<TTabSheet>(*c) ||
               static_text || file_label) {
      // Captions are rebuilt from their remembered texts on every refresh, so the variables they
      // contain show their current values.
      std::string expanded = engine::ExpandVariables(OriginalText(form->DialogName(), c->Name()));
      SetIfDifferent(*c, file_label ? "FileName" : "Caption", expanded);
    } else if (Is<TProgressBar>(*c)) {
      UpdateProgressBar(*c, group);
    }
  }
  // Rules are applied after the texts change, so they act on the refreshed state.
  form->ApplyDialogRules();
}

}  // namespace dialogs
