/*
 * Maps the install-type script commands onto the native engine: where needed they set the engine's
 * spool context from their fields, then hand the line over through SpoolNativeAction, which
 * acquires sources first when needed and rolls back on failure. HandOverNativeAction turns a
 * failed hand-over into the end of the script. "Apply Changes" runs the uninstall and/or the
 * delayed install, folds their results and any silently ignored failures into one answer, and then
 * brings the engine cache in line with it.
 */
#include "engine/commands/native_commands.h"

#include <string>
#include <vector>

#include "engine/commands/command_fields.h"
#include "engine/commands/foreign_log_uninstall.h"
#include "engine/commands/installed_copy.h"
#include "engine/commands/media_block_commands.h"
#include "engine/engine_globals.h"
#include "engine/exit_codes.h"
#include "engine/hosts/native_engine.h"
#include "engine/interpreter/command_table.h"
#include "engine/interpreter/script_run.h"
#include "engine/support/field_split.h"
#include "engine/support/script_text.h"
#include "engine/support/shell_refresh.h"
#include "engine/support/sources_folder.h"
#include "engine/support/trace_log.h"
#include "engine/variables/variable_store.h"
#include "ui/pickers.h"
#include "utils/errors.h"
#include "utils/file_ops.h"
#include "utils/path_text.h"
#include "utils/runtime_messages.h"
#include "utils/text_case.h"
#include "utils/truth_values.h"

namespace engine {
namespace {

constexpr int kWebBuild = 2;
constexpr const char* kApplyTag = "Apply Changes Action";

bool IsEngineOn() { return utils::SameText(GetVariable("NATIVE_ENGINE"), "TRUE"); }
bool IsApplyChangesDelayed() {
  return utils::SameText(GetVariable("DELAYUNTIL_APPLYCHANGES"), "TRUE");
}

// The zero-based line index as text; the action-state keys "A<n>" and "P<n>_1" use it, while the
// spooler is given the one-based number.
std::string Header(const ScriptRun& run) { return std::to_string(run.CurrentLine()); }

// Another run of the product holds its undo logs: this run changed nothing and ends, without
// saving a state over the other run's.
bool EndedForLogsInUse(ScriptRun& run) {
  if (!GetNativeEngine().LogsInUseByAnotherRun()) return false;
  // Set before ending the loop so the end-of-run save does not write over the other run's state.
  run.stateSaveSuppressed = true;
  run.EndLoop();
  return true;
}

void RollBackIfAllowed() {
  NativeEngine& native = GetNativeEngine();
  if (native.IsNativeRollbackAllowed()) native.NativeSpooler("ROLLBACK", nullptr, 0, false, "");
}

// The hand-over of one install-type command; false when the script must end.
bool SpoolNativeAction(ScriptRun& run, const std::string& command) {
  NativeEngine& native = GetNativeEngine();
  const bool delayed = IsApplyChangesDelayed();
  // Sources are acquired for "Install Files" only when not delayed (RunDelayedInstall does it
  // later) and for "File Bag" always; "File Bag" stops after that, since FileBag copies its own
  // folder.
  if ((!delayed || command == "File Bag") &&
      (command == "Install Files" || command == "File Bag")) {
    if (!native.AcquireNativeSources(run)) {
      RollBackIfAllowed();
      return false;
    }
  }
  if (command == "File Bag") return true;
  const bool ok = native.NativeSpooler(command, &run, static_cast<int>(run.CurrentLine()) + 1,
                                       delayed, run.setupFilePath);
  if (!ok) RollBackIfAllowed();
  return ok;
}

void HandOver(ScriptRun& run, const std::string& command) { HandOverNativeAction(run, command); }

void InstallFiles(ScriptRun& run) {
  const std::string header = Header(run);
  const bool on = IsEngineOn();
  if (on) {
    GetNativeEngine().SetSpoolContext({header});
  } else {
    // With the engine off the line is remembered and marked as an action state instead of being
    // spooled.
    run.installLinesWithEngineOff.push_back(run.CurrentLine());
    AddActionState(run, "A" + header, "TRUE");
  }
  // When acquisition ends the script, the line is neither handed over nor given its "P" state.
  if (!AcquireLineMediaBlock(run, "Weblock Abort")) return;
  if (on)
    HandOver(run, "Install Files");
  else
    AddActionState(run, "P" + header + "_1", CleanedField(run, 3));
}

void CreateLink(ScriptRun& run) {
  GetNativeEngine().SetSpoolContext({CleanedField(run, 1)});
  if (IsEngineOn()) HandOver(run, "Create Link");
}

std::string TextPart(const std::string& field) {
  std::string left, right;
  SplitAtSeparator(field, left, right, "|");
  return left;
}

void CreateFileType(ScriptRun& run) {
  // Flags for fields 1 to 5 when the field has no "|": "Doc" takes the default, "Doc|TRUE" takes
  // TRUE.
  static const char* kFlagDefaults[] = {"FALSE", "FALSE", "TRUE", "FALSE", "FALSE"};
  std::vector<std::string> texts, flags;
  for (size_t n = 1; n <= 5; ++n) {
    std::string text, flag;
    SplitAtSeparator(RawField(run, n), text, flag, "|");
    if (RawField(run, n).find('|') == std::string::npos) flag = kFlagDefaults[n - 1];
    // Only fields 1 and 3 are translated, keyed by field 0 with index 1 or 2, and only the part
    // left of "|" is kept.
    if (!run.currentLanguage.empty() && (n == 1 || n == 3))
      text = TextPart(TranslateScriptText(text, run.Field(0), n == 1 ? 1 : 2));
    texts.push_back(CleanPath(text));
    flags.push_back(flag);
  }
  std::vector<std::string> context = texts;
  // The context holds the five texts, plus the five flags only with the engine on.
  if (IsEngineOn()) context.insert(context.end(), flags.begin(), flags.end());
  GetNativeEngine().SetSpoolContext(context);
  if (IsEngineOn()) HandOver(run, "Create File Type");
}

void CreateShortcut(ScriptRun& run, const std::string& command) {
  // Context order: translated fields 2 and 4, then the cleaned text parts of fields 3 and 1,
  // cleaned field 5 and the text part of field 6.
  GetNativeEngine().SetSpoolContext({TranslatedField(run, 2, 1), TranslatedField(run, 4, 2),
                                     CleanPath(TextPart(RawField(run, 3))),
                                     CleanPath(TextPart(RawField(run, 1))), CleanedField(run, 5),
                                     CleanPath(TextPart(RawField(run, 6)))});
  if (IsEngineOn()) HandOver(run, command);
}

void HandOverWhenOn(ScriptRun& run, const std::string& command) {
  if (IsEngineOn()) HandOver(run, command);
}

// The sources folder of a maintenance run, asked for until found; false when given up.
bool LocateSources(const std::string& marker) {
  std::string folder;
  // Asks again after each folder TakeSourcesFolder rejects; a cancelled dialog or a silent run
  // gives up.
  while (!Globals().silentMode &&
         ui::SelectFolderDialog(utils::RuntimeMessage(utils::msgLocateSources), "", folder, false,
                                0)) {
    if (TakeSourcesFolder(folder, marker)) return true;
  }
  return false;
}

void WriteApplyResult(const std::string& resultName, int answer) {
  if (resultName.empty()) return;
  WriteResultVariable(resultName,
                      answer == 1   ? "COMPLETE"
                      : answer == 0 ? "CANCEL"
                                    : "ERROR",
                      "Apply Changes");
}

void ApplyChanges(ScriptRun& run) {
  NativeEngine& native = GetNativeEngine();
  const std::string resultName = ReferencedName(RawField(run, 2));
  const bool install = TruthField(run, 3);
  const bool uninstall = TruthField(run, 4);
  const bool delayed = IsApplyChangesDelayed();
  // With the engine off there is nothing to perform: the answer is "COMPLETE" unless an
  // uninstall or a queued install says otherwise.
  int answer = 1;
  // A maintenance run whose delayed install lacks its sources (web builds aside) asks for them; if
  // none are found, LASTERROR and "CANCEL" are set and nothing is performed.
  if (IsEngineOn() && delayed && install && !SourcesPresent(run.originalProductCode) &&
      utils::TextToBoolDefault(GetVariable("MAINTENANCE"), false) &&
      Globals().database.buildMode != kWebBuild && !LocateSources(run.originalProductCode)) {
    SetVariable("LASTERROR", utils::RuntimeMessage(utils::msgSourcesNotFound), kApplyTag);
    if (!resultName.empty()) WriteResultVariable(resultName, "CANCEL", "Apply Changes");
    return;
  }
  std::string errorText;
  if (uninstall) {
    // A spooler failure counts as 0 ("CANCEL"); otherwise the engine's own result.
    answer = native.NativeSpooler("UNINSTALL", nullptr, 0, false, "") ? native.NativeResult() : 0;
    errorText = native.NativeErrorText();
    if (EndedForLogsInUse(run)) return;
  }
  // When both are set, the delayed install's answer and error replace the uninstall's.
  if (install && delayed) {
    DelayedInstallOutcome outcome = RunDelayedInstall(run);
    if (EndedForLogsInUse(run)) return;
    answer = outcome.ok ? outcome.result : 0;
    errorText = outcome.errorText;
  }
  // A silent run went on past failures because no one could be asked: its install is not whole.
  const std::string ignored = native.TakeSilentlyIgnoredFailures();
  // A complete answer with ignored failures becomes -1 ("ERROR"), and the exit code records it
  // unless one is already set.
  if (answer == 1 && !ignored.empty()) {
    WriteSetupLog("    " + ignored);
    answer = -1;
    errorText = ignored;
    SetExitCodeUnlessSet(kExitIgnoredFailures);
  }
  // A non-complete answer always carries some error text into LASTERROR.
  if (errorText.empty() && answer != 1) errorText = utils::RuntimeMessage(utils::msgSetupCancelled);
  RefreshShellIfPending();
  if (!errorText.empty() && answer != 1) SetVariable("LASTERROR", errorText, kApplyTag);
  const NativeSettingsMemo settings;
  WriteApplyResult(resultName, answer);
  const bool foreignLogs = IsEngineOn() && uninstall && UsesForeignNativeLogs();
  // The engine cache is touched only for a complete answer, or for an uninstall with foreign logs
  // whatever its answer.
  if (answer != 1 && !foreignLogs) return;
  // What the engine cache keeps of the product: a failure on the way is this line's failure,
  // and leaves nothing that names a broken copy as installed.
  try {
    // An uninstall alone removes the copy; an install, install and uninstall together, or neither
    // while the answer stays 1, writes it.
    if (foreignLogs)
      FinishForeignLogUninstall(run, answer, settings);
    else if (uninstall && !install)
      RemoveInstalledCopy(run);
    else
      WriteInstalledCopy(run);
  } catch (const utils::RuntimeError& error) {
    // A cache failure turns the already written result into "ERROR".
    WriteSetupLog(std::string("    Engine cache not updated: ") + error.what());
    SetVariable("LASTERROR", error.what(), kApplyTag);
    WriteApplyResult(resultName, -1);
  }
}

}  // namespace

// On failure, a run whose logs another run holds ends quietly; otherwise the exit code marks a
// cancel or failure and the loop ends.
bool HandOverNativeAction(ScriptRun& run, const std::string& command) {
  if (SpoolNativeAction(run, command)) return true;
  if (EndedForLogsInUse(run)) return false;
  SetExitCodeUnlessSet(kExitCancelledOrFailed);
  run.EndLoop();
  return false;
}

DelayedInstallOutcome RunDelayedInstall(ScriptRun& run) {
  NativeEngine& native = GetNativeEngine();
  DelayedInstallOutcome outcome;
  // The queued install needs its sources as an immediate one does (offline media included).
  if (!native.AcquireNativeSources(run)) {
    outcome.errorText = GetVariable("LASTERROR");
    RollBackIfAllowed();
    return outcome;
  }
  outcome.ok = native.NativeSpooler("DELAYEDINSTALL", &run, 0, false, run.setupFilePath);
  outcome.result = native.NativeResult();
  outcome.errorText = native.NativeErrorText();
  // A queued install that did not complete takes this run's changes back when it may; the
  // answer stays the install's.
  if (!outcome.ok || outcome.result != 1) RollBackIfAllowed();
  return outcome;
}

// Commands without their own function hand over through lambdas; "Create Folder" and "Edit INI
// File" only with the engine on, "Delete Files" and "Copy/Move Local Files" always.
void RegisterNativeCommands(CommandTable& table) {
  table.Set("Install Files", InstallFiles);
  table.Set("Create Link", CreateLink);
  table.Set("Create File Type", CreateFileType);
  table.Set("Create Folder", [](ScriptRun& run) { HandOverWhenOn(run, "Create Folder"); });
  table.Set("Create Shortcut", [](ScriptRun& run) { CreateShortcut(run, "Create Shortcut"); });
  table.Set("Advertised Shortcut",
            [](ScriptRun& run) { CreateShortcut(run, "Advertised Shortcut"); });
  table.Set("Edit INI File", [](ScriptRun& run) { HandOverWhenOn(run, "Edit INI File"); });
  table.Set("Delete Files", [](ScriptRun& run) { HandOver(run, "Delete Files"); });
  table.Set("Copy/Move Local Files",
            [](ScriptRun& run) { HandOver(run, "Copy/Move Local Files"); });
  table.Set("Apply Changes", ApplyChanges);
}

}  // namespace engine
