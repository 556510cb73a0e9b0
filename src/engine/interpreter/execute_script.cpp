#include "engine/interpreter/execute_script.h"

#include <unistd.h>

#include "engine/checker/compile_script.h"
#include "engine/commands/dialog_commands.h"
#include "engine/commands/file_commands.h"
#include "engine/control_flow/control_flow.h"
#include "engine/engine_globals.h"
#include "engine/hosts/bootstrap.h"
#include "engine/hosts/dialog_host.h"
#include "engine/hosts/feature_model.h"
#include "engine/hosts/native_engine.h"
#include "engine/hosts/script_checker.h"
#include "engine/interpreter/command_table.h"
#include "engine/interpreter/instance_lock.h"
#include "engine/interpreter/line_preamble.h"
#include "engine/interpreter/predefined_variables.h"
#include "engine/interpreter/runtime_error_box.h"
#include "engine/interpreter/script_run.h"
#include "engine/interpreter/translations.h"
#include "engine/run_script.h"
#include "engine/support/interpreter_support.h"
#include "engine/support/signal_cancel.h"
#include "engine/support/trace_log.h"
#include "engine/variables/compiler_variables.h"
#include "engine/variables/variable_expansion.h"
#include "engine/variables/variable_store.h"
#include "utils/file_ops.h"
#include "utils/line_breaks.h"
#include "utils/locations.h"
#include "utils/path_text.h"
#include "utils/text_case.h"
#include "utils/truth_values.h"

namespace engine {
namespace {

bool SingleInstanceWanted() {
  return utils::SameText(ExpandCompilerVariables("#SINGLEINSTANCE#"), "TRUE");
}

// Every line gets the pair "A" + its header and "FALSE". A line's header depends on its index
// alone, so the pairs are kept as one range and spelled out when read; SetActionProperty does
// nothing on this system, so it is not called once a line for nothing.
void CommandHeaderPass(ScriptRun& run) { run.actionStates.AppendUnsetPairs(0, run.LineCount()); }

void InjectCommandLine() {
  const auto& g = Globals();
  auto inject = [](const std::vector<std::string>& pairs, const char* tag) {
    for (size_t i = 0; i + 1 < pairs.size(); i += 2)
      SetVariable(utils::UpperCase(pairs[i]), pairs[i + 1], tag);
  };
  inject(g.commandLineAssignments, "Inject Override Command Line");
  inject(g.commandLineOverrides, "Inject Override Command Line Ex");
}

void Dispatch(ScriptRun& run, const CommandTable::Entry* entry) {
  if (entry == nullptr || entry->afterBlockBookkeeping) {
    if (BlockBookkeeping(run)) return;
  }
  // A modeless dialog on screen shows the script-level progress around most commands.
  const ProgressStepTime step =
      run.modelessDialogHandle == 0
          ? ProgressStepTime::kNone
          : ModelessProgressStepTime(run.command,
                                     utils::TextToBoolDefault(GetVariable("NATIVE_ENGINE"), false));
  if (step == ProgressStepTime::kBefore) RefreshModelessProgress(run);
  if (entry != nullptr && entry->handler) entry->handler(run);
  if (step == ProgressStepTime::kAfter) RefreshModelessProgress(run);
}

// The main loop: the preamble, the fetch and the dispatch of one line after the other. Answers
// false when the line callback stopped the run. Kept out of line so that profiles show the loop
// apart from the one-time work around it.
[[gnu::noinline]] bool RunMainLoop(ScriptRun& run, const ScriptCall& call) {
  LinePreamble preamble(utils::NameWithoutExtension(utils::FileNameOf(call.setupFilePath)));
  while (run.programCounter < run.LineCount() && !run.LoopEnded()) {
    if (CancelSignal() != 0) {
      // The rollback follows at the end of the run (RunEndOfRunSteps), whatever line ends it.
      WriteSetupLog("    Cancelled by signal " + std::to_string(CancelSignal()));
      run.EndLoop();
      break;
    }
    preamble.BeforeFetch(run);
    FetchNextLine(run);
    if (!run.lineFetched || run.IsCommentedOut(run.CurrentLine())) continue;
    // A known command's name is the table's, letter for letter: no need to read the list.
    const CommandTable::Entry* entry = run.CommandEntryAt(run.CurrentLine());
    run.command = entry != nullptr ? entry->name : run.CommandAt(run.CurrentLine());
    preamble.AfterFetch();
    if (call.lineCallback && !call.lineCallback(run.programCounter)) return false;
    Dispatch(run, entry);
  }
  return true;
}

// The check before the first line; a failure is reported here. An error inside the check (a
// broken script list) fails it too, without a line to name.
bool ScriptPassesCheck(const ScriptRun& run, const ScriptCall& call) {
  std::string message;
  std::int32_t answer = kUnbalancedBlocks;
  try {
    answer =
        GetScriptChecker().CompileScript(call.script, call.parameters, run.Prepared(), message);
  } catch (const std::exception& e) {
    message = e.what();
  }
  if (answer == kScriptSound) return true;
  ReportFailedScriptCheck(answer < 0 ? call.script.commands.size() : static_cast<size_t>(answer),
                          message);
  return false;
}

void EndWithError(ScriptRun& run, const std::string& message) {
  ReportScriptError(run, message);
  SetExitCodeUnlessSet(kExitScriptError);
}

}  // namespace

void AddActionState(ScriptRun& run, std::string_view name, std::string_view value) {
  run.actionStates.Append(utils::EncodeLineBreaks(name));
  run.actionStates.Append(utils::EncodeLineBreaks(value));
}

void ExitScript(ScriptRun& run) {
  if (SingleInstanceWanted()) run.instanceLock.Release();
  CloseOpenTextFile();
  GetDialogHost().DoneDialogPool();
  run.actionStates.clear();
  run.flow = ControlFlowState{};
  run.include = IncludeTracking{};
}

bool ExecuteScript(ScriptRun& run, const ScriptCall& call) {
  run.setupFilePath = call.setupFilePath;
  GetNativeEngine().BeginRun(run);
  WriteSetupLog("    <Variables>");
  run.rootDir = utils::FolderPartOf(utils::StubParamStr(0));
  run.deferredExtraction = utils::SameText(ExpandCompilerVariables("#MIN_EXTRACT#"), "AUTO") &&
                           !Globals().mediaSwitchValue.empty() &&
                           utils::FileExistsEx(Globals().mediaSwitchValue, false);
  run.offlineMediaReady = !run.deferredExtraction;
  run.originalProductCode = Globals().database.productCode;
  WriteSetupLog("    </Variables>");
  WriteSetupLog("    <CompileScript>");
  if (!ScriptPassesCheck(run, call)) {
    SetExitCode(kExitScriptError);
    return true;
  }
  WriteSetupLog("    </CompileScript>");
  ClearVariables();
  GetFeatureModel().ClearComponents();
  DefineProgressVariables();
  DefinePreInitializationVariables(Globals().defaultTargetDir);
  WriteSetupLog("    <BootStrap>");
  RunBootstrap(run, false);
  WriteSetupLog("    </BootStrap>");
  run.rootDir = utils::IncludeDelimiterIfAny(run.rootDir);
  run.flow = ControlFlowState{};
  run.include = IncludeTracking{};
  FillLabelTable(run);

  if (SingleInstanceWanted()) {
    std::string path = Globals().engineTempDir + Globals().database.revisionCode + ".zelt";
    if (run.instanceLock.Acquire(path) == InstanceLock::Result::HeldByAnotherRun) {
      WriteSetupLog("    Another instance of the setup is running");
      SetExitCode(kExitAnotherInstance);
      return !call.reportAnotherInstance;
    }
  }

  WriteSetupLog("    <pelk>");
  try {
    run.programCounter = 0;
    LoadIncludeLevels(run);
    GetFeatureModel().DefineRootComponent();
    DefineInitializationVariables(run.rootDir, call.setupFilePath);
    CommandHeaderPass(run);
    if (!ChooseStartLanguage(run, call.setupFilePath)) {
      ExitScript(run);
      return true;
    }
    InjectCommandLine();
    if (!RunMainLoop(run, call)) {
      ExitScript(run);
      return true;
    }
  } catch (const std::exception& e) {
    EndWithError(run, e.what());
    ExitScript(run);
    return true;
  }
  WriteSetupLog("    </pelk>");
  WriteSetupLog("    <ExitScript>");
  ExitScript(run);
  WriteSetupLog("    </ExitScript>");
  return true;
}

}  // namespace engine
