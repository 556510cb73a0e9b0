#include "native/install/native_thread.h"

#include <unistd.h>

#include "engine/engine_globals.h"
#include "engine/exit_codes.h"
#include "engine/features/byte_counts.h"
#include "engine/hosts/worker_active.h"
#include "engine/support/message_pump.h"
#include "engine/support/signal_cancel.h"
#include "engine/support/trace_log.h"
#include "engine/support/wizard_caption.h"
#include "engine/variables/variable_store.h"
#include "native/guarded_paths.h"
#include "native/install/native_actions.h"
#include "native/install/native_settings.h"
#include "native/install/spool_entry.h"
#include "native/install/undo_log.h"
#include "native/install/undo_walk.h"
#include "ui/message_box.h"
#include "utils/runtime_messages.h"
#include "utils/text_case.h"
#include "utils/truth_values.h"

namespace native {
namespace {

bool VariableTrue(const char* name) {
  return utils::TextToBoolDefault(engine::GetVariable(name), false);
}

bool IsWholeRunSection(const std::string& section) {
  return section == "DELAYEDINSTALL" || section == "ROLLBACK" || section == "UNINSTALL";
}

void Trace(const std::string& line) { engine::WriteSetupLog("      " + line); }

// What LASTERROR says of a failed action: the action, its line and what failed.
std::string FailureOf(const NativeThread& thread, const std::string& what) {
  std::string text = thread.Section;
  if (thread.LineNumber > 0) text += ", line " + std::to_string(thread.LineNumber);
  return what.empty() ? text : text + ": " + what;
}

void RecordException(NativeThread& thread, const std::exception& e) {
  Trace("  < " + std::string(e.what()) + " >");
  Native().NativeResult = -1;
  Native().LogsInUse = dynamic_cast<const LogsInUseError*>(&e) != nullptr;
  Native().NativeErrorText = Native().LogsInUse
                                 ? std::string(e.what())
                                 : utils::RuntimeMessage(utils::msgGeneralSetupFailure) + " (" +
                                       FailureOf(thread, e.what()) + ")";
  Trace("< " + Native().NativeErrorText + " >");
}

// A failed action (not a cancel) leaves what failed for LASTERROR.
void RecordFailure(NativeThread& thread) {
  Native().NativeResult = 0;
  if (!VariableTrue("PELK_IsCancelled"))
    Native().NativeErrorText = FailureOf(thread, thread.FailureText);
}

void RunWalk(NativeThread& thread) {
  const bool uninstall = thread.Section == "UNINSTALL";
  Trace("<NATIVE " + thread.Section + ">");
  try {
    Native().NativeResult = ProcessNativeUninstall(thread, uninstall) ? 1 : 0;
    // A walk that stopped without a cancel says why (no logs, a step that failed for good).
    if (Native().NativeResult == 0 && !VariableTrue("PELK_IsCancelled"))
      Native().NativeErrorText = thread.FailureText;
    Trace("</NATIVE " + thread.Section + ">");
  } catch (const LogsInUseError& e) {
    RecordException(thread, e);
  } catch (const std::exception& e) {
    Native().NativeResult = -1;
    Native().NativeErrorText = utils::RuntimeMessage(utils::msgGeneralSetupFailure) + " (" +
                               thread.Section + ": " + e.what() + ")";
    Trace("< " + Native().NativeErrorText + " >");
  }
  if (!uninstall) {
    Native().NativeResult = 1;
    // What a failed DELAYEDINSTALL performed is undone: a retry performs every entry.
    Native().NativeSpoolDone = 0;
  }
}

void RunQueue(NativeThread& thread) {
  NativeEngineState& n = Native();
  thread.DelayedRun = true;
  Trace("<NATIVE DELAYEDINSTALL>");
  const std::string bitness = n.NativeBitness;
  const std::int64_t total = n.NativeProgressTotal;
  n.NativeProgressTotal = n.NativeSpoolWeight;
  bool complete = true;
  // The queue keeps every entry until one DELAYEDINSTALL has performed them all: after a
  // failure, the rollback undoes what was performed and a retry starts at the first entry again;
  // without a rollback it starts after the entries performed.
  for (size_t at = 4 * n.NativeSpoolDone; at + 4 <= n.NativeSpool.size(); at += 4) {
    thread.Section = n.NativeSpool[at];
    thread.LineNumber = std::atoi(n.NativeSpool[at + 1].c_str());
    thread.RecordText = n.NativeSpool[at + 2];
    n.NativeBitness = n.NativeSpool[at + 3];
    thread.FailureText.clear();
    UndoLog().SetBitness(n.NativeBitness);
    try {
      UndoLog().LockBeforeChanges();
      if (!ProcessNativeAction(thread)) {
        RecordFailure(thread);
        complete = false;
        break;
      }
    } catch (const std::exception& e) {
      RecordException(thread, e);
      Trace("</NATIVE DELAYEDINSTALL>");
      complete = false;
      break;
    }
    ++n.NativeSpoolDone;
  }
  if (complete) {
    Trace("</NATIVE DELAYEDINSTALL>");
    n.NativeResult = 1;
    n.NativeSpool.clear();  // performed for good: a later DELAYEDINSTALL never repeats them
    n.NativeSpoolDone = 0;
    n.NativeSpoolWeight = 0;
  }
  n.NativeBitness = bitness;
  n.NativeProgressTotal = total;
}

void RunOneAction(NativeThread& thread) {
  Trace("<NATIVE INSTALL>");
  try {
    UndoLog().LockBeforeChanges();
    if (!ProcessNativeAction(thread)) RecordFailure(thread);
    Trace("</NATIVE INSTALL>");
  } catch (const std::exception& e) {
    RecordException(thread, e);
  }
}

void ShowCancelBox(const std::string& text) {
  ui::ShowMessageBoxFor(0, text, engine::GetWizardCaption(), 16);
}

// Another run of the product holds its undo logs: this run changed nothing and must end.
bool RefuseForLogsInUse() {
  const std::string text = Native().NativeErrorText;
  engine::SetVariable("LASTERROR", text, "Native Spooler");
  if (!engine::CancelIsQuiet()) ShowCancelBox(text);
  engine::SetExitCodeUnlessSet(engine::kExitAnotherInstance);
  return false;
}

}  // namespace

NativeEngineState& Native() {
  static NativeEngineState state;
  return state;
}

void NativeThread::Execute() {
  DelayedRun = false;
  if (Section == "UNINSTALL" || Section == "ROLLBACK")
    RunWalk(*this);
  else if (Section == "DELAYEDINSTALL")
    RunQueue(*this);
  else
    RunOneAction(*this);
  try {
    UndoLog().FlushNativeLog(UndoLog().Base());  // one sync per engine run, not per record
  } catch (const std::exception&) {
    // The records are written; only their sync failed.
  }
}

void BeginNativeRun(const std::string& setupFilePath, std::int64_t progressTotal) {
  NativeEngineState& n = Native();
  n.NativeSpool.clear();
  n.NativeSpoolDone = 0;
  n.NativeSpoolWeight = 0;
  n.SpoolContextList.clear();
  n.Thread.reset();
  n.NativeDone = false;
  n.NativeResult = 0;
  n.NativeErrorText.clear();
  n.NativeBitness = "Win32";
  n.NativeProgressTotal = progressTotal;
  n.SetupFilePath = setupFilePath;
  n.ShortcutLinks.clear();
  n.ShellRefreshPending = false;
  n.SilentlyIgnored = 0;
  n.FirstSilentlyIgnored.clear();
  n.LogsInUse = false;
  UndoLog().Reset();
  SetApplyInstallWasCalled(false);
  engine::SetSignalRollbackWindow(false);
}

bool NativeSpooler(const std::string& action, const engine::ScriptRun* script, int lineNumber,
                   bool delayed, const std::string& setupFile) {
  NativeEngineState& n = Native();
  n.NativeErrorText.clear();
  const std::string record =
      script ? BuildSpoolEntry(action, *script, lineNumber, n.SpoolContextList) : std::string();
  if (delayed) {
    n.NativeSpool.insert(n.NativeSpool.end(),
                         {action, std::to_string(lineNumber), record, n.NativeBitness});
    n.NativeSpoolWeight = engine::SaturatingAdd(
        n.NativeSpoolWeight,
        action == "Copy/Move Local Files" ? CopyMoveWeight(record) : SpoolWeightTable(action));
    return true;
  }

  bool clearedCancel = false;
  if (action == "ROLLBACK" && VariableTrue("PELK_IsCancelled")) {
    engine::SetVariable("PELK_IsCancelled", "FALSE", "Native Spooler");
    clearedCancel = true;
  }
  const bool singleAction = !IsWholeRunSection(action);
  if (singleAction) n.NativeResult = 1;  // a stale result of an earlier run must not linger
  UndoLog().SetBase(GetNativeLogBase(n.SetupFilePath));
  UndoLog().SetBitness(n.NativeBitness);
  UndoLog().SetLoggingOff(utils::SameText(engine::GetVariable("NATIVE_LOGGING"), "FALSE"));
  // From the first change a rollback would take back, a signal is the run's cancel.
  if (action != "UNINSTALL" && action != "ROLLBACK" && !UndoLog().LoggingOff() &&
      IsNativeEngineOn() && IsNativeRollbackAllowed())
    engine::SetSignalRollbackWindow(true);
  if (action == "ROLLBACK") engine::NoteCancelProgress();

  n.NativeDone = false;
  if (action != "ROLLBACK") n.LogsInUse = false;  // the refusal outlives the rollback after it
  engine::WorkerActiveScope active;
  auto thread = std::make_shared<NativeThread>();
  thread->SetupFile = setupFile;
  thread->Section = action;
  thread->Script = script;
  thread->LineNumber = lineNumber;
  thread->RecordText = record;
  thread->RetryPause = n.RetryPause;
  n.Thread = thread;
  ui::StartWorker(
      thread, [thread] { thread->Execute(); }, [] { Native().NativeDone = true; });
  // The engine thread is never abandoned: a cancel asks it to stop, and the wait goes on until
  // it has ended, so no rollback can start while it still changes files. A rollback is never
  // stopped half-way by a cancel.
  bool stopAsked = false;
  while (!n.NativeDone) {
    engine::WaitForThread(&n.NativeDone);
    if (!stopAsked && action != "ROLLBACK" && VariableTrue("PELK_IsCancelled")) {
      engine::SetVariable("PELK_LastActiveTick", engine::GetVariable("PELK_LastDelegateTick"), "");
      thread->RequestStop();
      stopAsked = true;
    }
  }

  if (n.LogsInUse) return RefuseForLogsInUse();
  bool answer = true;
  const bool cancelled = VariableTrue("PELK_IsCancelled");
  const bool failed = singleAction && !cancelled && n.NativeResult != 1;
  if (failed) {
    const std::string text = n.NativeErrorText.empty()
                                 ? utils::RuntimeMessage(utils::msgGeneralSetupFailure)
                                 : n.NativeErrorText;
    engine::SetVariable("LASTERROR", text, "Native Spooler");
  }
  if (cancelled || failed) {
    if (!VariableTrue("ABORTEDONERROR") && action != "ROLLBACK" && !engine::CancelIsQuiet())
      ShowCancelBox(failed ? engine::GetVariable("LASTERROR")
                           : utils::RuntimeMessage(utils::msgSetupCancelled));
    if (VariableTrue("ABORTONERROR"))
      answer = false;
    else
      engine::SetVariable("ABORTEDONERROR", "TRUE", "Cancel at Native Engine Time");
  }
  if (clearedCancel) engine::SetVariable("PELK_IsCancelled", "TRUE", "Native Spooler");
  if (action == "ROLLBACK") {
    engine::SetSignalRollbackWindow(false);
    engine::NoteCancelProgress();
  }
  return answer;
}

void NoteSilentlyIgnored(const NativeThread& thread, const std::string& text) {
  NativeEngineState& n = Native();
  if (n.SilentlyIgnored++ == 0) n.FirstSilentlyIgnored = FailureOf(thread, text);
}

std::string TakeSilentlyIgnoredFailures() {
  NativeEngineState& n = Native();
  if (n.SilentlyIgnored == 0) return {};
  const std::string text = "A silent setup ignored " + std::to_string(n.SilentlyIgnored) +
                           (n.SilentlyIgnored == 1 ? " failure" : " failures") +
                           " (no one could be asked); the first: " + n.FirstSilentlyIgnored;
  n.SilentlyIgnored = 0;
  n.FirstSilentlyIgnored.clear();
  return text;
}

bool RollbackNativeChanges() {
  if (!IsNativeEngineOn() || !IsNativeRollbackAllowed()) return false;
  return NativeSpooler("ROLLBACK", nullptr, 0, false, "");
}

void EndNativeRollbackWindow() {
  engine::SetSignalRollbackWindow(false);
  for (const auto& [target, backup] : UndoLog().CommitRun())
    if (IsSafeUndoPath(backup)) GuardedUnlink(backup);
  UndoLog().RemoveEmptyBackupFolder();
}

}  // namespace native
