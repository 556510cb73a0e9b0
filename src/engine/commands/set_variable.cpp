#include "engine/commands/set_variable.h"

#include <utility>

#include "engine/commands/command_fields.h"
#include "engine/hosts/native_log_control.h"
#include "engine/hosts/progress_display.h"
#include "engine/hosts/worker_active.h"
#include "engine/interpreter/script_run.h"
#include "engine/variables/engine_lock.h"
#include "engine/variables/variable_store.h"
#include "utils/text_case.h"
#include "utils/truth_values.h"

namespace engine {
namespace {

constexpr const char* kTag = "Set Variable Action";

// Re-pointing the undo logs: pending records go to the logs they belong to first. A base where
// only some of the four files exist is refused (the value becomes empty).
std::string ApplyNativeLogging(const std::string& value) {
  NativeLogControl& logs = GetNativeLogControl();
  if (value.empty()) {
    logs.FlushNativeLog(logs.GetNativeLogBase());
    return value;
  }
  if (utils::SameText(value, "FALSE")) return value;
  if (!logs.NativeLogFilesExist(value, true)) return "";
  if (logs.HasPendingUndoRecords()) logs.FlushNativeLog(logs.GetNativeLogBase());
  return value;
}

void RefreshScriptProgress() {
  const std::int64_t progress = StrictInteger(GetVariable("PROGRESS"));
  WorkerActiveScope active;
  GetProgressDisplay().UpdateProgressDialog(GetVariable("PROGRESSTEXT"), progress, 100, 0, false);
}

}  // namespace

namespace {

struct NameField {
  std::string_view name;
  bool persist = false;
};

NameField ReadNameField(std::string_view nameField) {
  NameField field{nameField};
  const size_t marker = nameField.find(kPersistMarker);
  if (marker != std::string_view::npos) {
    field.name = nameField.substr(0, marker);
    field.persist = utils::TextToBoolDefault(
        nameField.substr(marker + std::string_view(kPersistMarker).size()), false);
  }
  field.name = ReferencedNameIn(field.name);
  return field;
}

// The engine's setting variables whose writes do more than store the value.
enum class Setting { kNone, kNativeLogging, kAbort, kProgress, kProgressText };

Setting SettingOf(std::string_view name) {
  static constexpr std::pair<std::string_view, Setting> kSettings[] = {
      {"NATIVE_LOGGING", Setting::kNativeLogging},
      {"ABORT", Setting::kAbort},
      {"PROGRESS", Setting::kProgress},
      {"PROGRESSTEXT", Setting::kProgressText}};
  // An ASCII name of another length is none of them: most names are told apart without a
  // comparison.
  const bool ascii = utils::IsAsciiText(name);
  for (const auto& [text, setting] : kSettings)
    if ((!ascii || name.size() == text.size()) && utils::SameText(name, text)) return setting;
  return Setting::kNone;
}

// Writing these touches files or the progress display.
bool ActsBeyondTheStore(Setting setting) {
  return setting == Setting::kNativeLogging || setting == Setting::kProgress ||
         setting == Setting::kProgressText;
}

// Assigns the value (translated and expanded already) and applies the side effects of the
// engine's setting variables.
void Assign(const NameField& field, Setting setting, std::string_view givenValue) {
  // An undefined name is defined first, as for every result.
  if (setting == Setting::kNativeLogging && givenValue != GetVariable(field.name)) {
    WriteVariable(field.name, ApplyNativeLogging(std::string(givenValue)), kTag);
  } else {
    WriteVariable(field.name, givenValue, kTag);
  }

  if (field.persist) AddPersistedVariable(field.name);
  if (setting == Setting::kAbort)
    SetVariable("PELK_IsCancelled", givenValue, "Set Variable Tricke");
  if (setting == Setting::kProgress || setting == Setting::kProgressText) RefreshScriptProgress();
}

}  // namespace

void RunSetVariable(ScriptRun& run) {
  const NameField field = ReadNameField(run.Field(1));
  const Setting setting = SettingOf(field.name);
  if (ActsBeyondTheStore(setting)) {
    std::string buffer;
    Assign(field, setting, TranslatedField(run, 2, 1, buffer));
    return;
  }
  // One hold of the engine lock for the line's reads and writes (the store's own holds nest in
  // it); nothing here waits or touches the display.
  EngineLockHold hold;
  Assign(field, setting, TranslatedField(run, 2, 1, run.fieldRoom[0]));
}

}  // namespace engine
