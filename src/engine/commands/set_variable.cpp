#include "engine/commands/set_variable.h"

#include "engine/commands/command_fields.h"
#include "engine/hosts/native_log_control.h"
#include "engine/hosts/progress_display.h"
#include "engine/hosts/worker_active.h"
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

void AssignScriptVariable(const std::string& nameField, const std::string& givenValue) {
  std::string name = nameField;
  bool persist = false;
  const size_t marker = nameField.find(kPersistMarker);
  if (marker != std::string::npos) {
    name = nameField.substr(0, marker);
    persist = utils::TextToBoolDefault(
        std::string_view(nameField).substr(marker + std::string_view(kPersistMarker).size()),
        false);
  }
  name = ReferencedName(name);

  std::string value = givenValue;
  if (utils::SameText(name, "NATIVE_LOGGING") && value != GetVariable(name))
    value = ApplyNativeLogging(value);
  WriteVariable(name, value, kTag);  // an undefined name is defined first, as for every result

  if (persist) AddPersistedVariable(name);
  if (utils::SameText(name, "ABORT")) SetVariable("PELK_IsCancelled", value, "Set Variable Tricke");
  if (utils::SameText(name, "PROGRESS") || utils::SameText(name, "PROGRESSTEXT"))
    RefreshScriptProgress();
}

void RunSetVariable(ScriptRun& run) {
  AssignScriptVariable(RawField(run, 1), TranslatedField(run, 2, 1));
}

}  // namespace engine
