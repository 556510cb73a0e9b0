/*
 * Registers the script commands that define, delete, query and change components of the feature
 * model, and those that save or load the feature selections to a state file. Each handler reads
 * the feature name from field 1 through FeatureName and works on the FeatureLists object that
 * Features returns. The getters write their answer into the variable named by field 2 and skip the
 * write when that field is empty. Save and load carry the run's native bitness and apply-install
 * flag through the state file.
 */
#include "engine/commands/component_commands.h"

#include <optional>

#include "engine/commands/command_fields.h"
#include "engine/features/action_hooks.h"
#include "engine/features/feature_lists.h"
#include "engine/features/state_file.h"
#include "engine/interpreter/command_table.h"
#include "engine/interpreter/script_run.h"
#include "utils/errors.h"
#include "utils/file_ops.h"
#include "utils/truth_values.h"

namespace engine {
namespace {

// Every command names its feature in field 1: translated when a language is active, expanded.
std::string FeatureName(const ScriptRun& run) { return TranslatedField(run, 1, 1); }

// A size field that is no 64-bit integer leaves the size alone.
std::optional<std::int64_t> Int64Text(const std::string& text) {
  try {
    // Only the conversion error is caught, so an error raised while expanding the field has
    // already happened in the caller.
    return StrictInteger(text);
  } catch (const utils::RuntimeError&) {
    return std::nullopt;
  }
}

void WriteResult(const ScriptRun& run, const std::string& value) {
  // ReferencedName takes the name out of a "$NAME$" field, so a result field may be written either
  // way.
  WriteResultVariable(ReferencedName(RawField(run, 2)), value, run.command);
}

void RunDefineComponent(ScriptRun& run) {
  const std::string name = FeatureName(run);
  const bool initialState = TruthField(run, 2);
  const std::string data = TranslatedField(run, 3, 2);
  // The name is checked only after every field has been read, so a bad truth field in field 2
  // raises first.
  FeatureLists::CheckFeatureName(name);
  FeatureLists& model = Features();
  if (!run.currentLanguage.empty()) {
    // The size table knows the feature under its untranslated name.
    const std::int64_t size = model.GetComponentSize(ExpandedField(run, 1));
    // A size of 0 copies nothing. For example, 1024 is appended under the translated name as the
    // text "1024".
    if (size != 0) model.AppendComponentSize(name, std::to_string(size));
  }
  model.DefineComponent(name, data, initialState);
}

void RunDeleteComponent(ScriptRun& run) { Features().DeleteComponent(FeatureName(run)); }

void RunGetComponentState(ScriptRun& run) {
  const std::string name = FeatureName(run);
  // The name has already been translated and expanded by this point, so field 1 can still raise
  // even when there is no result field.
  if (RawField(run, 2).empty()) return;
  WriteResult(run, utils::BoolToUpperText(Features().GetComponentState(name)));
}

void RunSetComponentState(ScriptRun& run) {
  const std::string name = FeatureName(run);
  Features().SetComponentState(name, TruthField(run, 2));
}

void RunSetComponentChoice(ScriptRun& run) {
  const std::string name = FeatureName(run);
  Features().SetComponentChoice(name, TruthField(run, 2));
}

void RunSetComponentVisibility(ScriptRun& run) {
  const std::string name = FeatureName(run);
  Features().SetComponentVisibility(name, TruthField(run, 2));
}

void RunGetComponentSpace(ScriptRun& run) {
  const std::string name = FeatureName(run);
  if (RawField(run, 2).empty()) return;
  const FeatureLists& model = Features();
  // An empty name asks GetRequiredSpace instead of one component's size.
  WriteResult(
      run, std::to_string(name.empty() ? model.GetRequiredSpace() : model.GetComponentSize(name)));
}

void RunSetComponentSpace(ScriptRun& run) {
  const std::string name = FeatureName(run);
  const std::optional<std::int64_t> bytes = Int64Text(ExpandedField(run, 2));
  // The size is set only when the field converts and the component exists; otherwise the model is
  // left as it was.
  if (bytes && Features().ComponentExists(name)) Features().SetComponentSize(name, *bytes);
}

void RunSaveFeatureSelections(ScriptRun& run) {
  const std::string path = ExpandedField(run, 1);
  // The scope object lives until the function returns, so whatever it sets up with false covers
  // the whole save.
  ActionHookScope hooks(false);
  // The run's native bitness and apply-install flag are written into the file, so a later load can
  // restore them into the run.
  SaveStateFile(Features(), path, true, true,
                StateFileFacts{run.nativeBitness, run.anApplyInstallWasCalled});
}

void RunLoadFeatureSelections(ScriptRun& run) {
  const std::string path = ExpandedField(run, 1);
  ActionHookScope hooks(false);
  // A missing file is not an error: nothing is loaded and the run's values stay as they are.
  if (!utils::FileExistsEx(path, true)) return;
  const StateFileLoad loaded = LoadStateFile(Features(), path, true, false);
  // Only values the file actually held replace the run's own.
  if (loaded.nativeBitness) run.nativeBitness = *loaded.nativeBitness;
  if (loaded.anApplyInstallWasCalled) run.anApplyInstallWasCalled = *loaded.anApplyInstallWasCalled;
}

}  // namespace

void RegisterComponentCommands(CommandTable& table) {
  table.Set("Define Component", RunDefineComponent);
  table.Set("Delete Component", RunDeleteComponent);
  table.Set("Get Component State", RunGetComponentState);
  table.Set("Set Component State", RunSetComponentState);
  table.Set("Set Component Choice", RunSetComponentChoice);
  table.Set("Set Component Visibility", RunSetComponentVisibility);
  table.Set("Get Component Space", RunGetComponentSpace);
  table.Set("Set Component Space", RunSetComponentSpace);
  table.Set("Save Feature Selections", RunSaveFeatureSelections);
  table.Set("Load Feature Selections", RunLoadFeatureSelections);
}

}  // namespace engine
