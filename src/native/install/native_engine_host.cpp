/*
 * Adapts the native install engine to the interpreter's engine interfaces. Each override forwards
 * to a native function, to the shared Native() state or to the undo log, and keeps no state of its
 * own except the held logs. A run starts with BeginRun, which passes on the setup file and the
 * progress total. EndRun closes the rollback window, flushes the log to its base and releases the
 * lock last, so nothing writes to the logs after the release. HoldOwnNativeLogs must succeed
 * before SaveHeldNativeLogs has logs to save.
 */
#include "native/install/native_engine_host.h"

#include "engine/engine_globals.h"
#include "engine/interpreter/script_run.h"
#include "native/install/native_settings.h"
#include "native/install/native_sources.h"
#include "native/install/native_thread.h"
#include "native/install/undo_log.h"
#include "native/lifecycle/product_state.h"

namespace native {

void NativeEngineHost::BeginRun(const engine::ScriptRun& run) {
  BeginNativeRun(run.setupFilePath, engine::Globals().database.nativeProgressTotal);
}

void NativeEngineHost::EndRun() {
  EndNativeRollbackWindow();
  // The flush has to come before ReleaseLock, because it is the run's last write to the logs.
  UndoLog().FlushNativeLog(UndoLog().Base());
  UndoLog().ReleaseLock();  // the run's last write to its logs
}

void NativeEngineHost::SetSpoolContext(std::vector<std::string> items) {
  Native().SpoolContextList = std::move(items);
}

bool NativeEngineHost::NativeSpooler(const std::string& action, const engine::ScriptRun* run,
                                     int lineNumber, bool delayed, const std::string& setupFile) {
  return native::NativeSpooler(action, run, lineNumber, delayed, setupFile);
}

int NativeEngineHost::NativeResult() { return Native().NativeResult; }

std::string NativeEngineHost::NativeErrorText() { return Native().NativeErrorText; }

bool NativeEngineHost::AcquireNativeSources(engine::ScriptRun& run) {
  // When Native() holds a thread, sources are acquired through that thread; otherwise they are
  // acquired on the calling thread.
  if (Native().Thread) return AcquireNativeSourcesThreaded(run, *Native().Thread);
  return native::AcquireNativeSources(run);
}

bool NativeEngineHost::IsNativeRollbackAllowed() { return native::IsNativeRollbackAllowed(); }

void NativeEngineHost::ApplyInstallDone() {
  SetApplyInstallWasCalled(true);
  // The flush goes to the base derived from the setup file path, which is the same base
  // GetNativeLogBase answers.
  UndoLog().FlushNativeLog(GetNativeLogBase());
  EndNativeRollbackWindow();
}

std::string NativeEngineHost::TakeSilentlyIgnoredFailures() {
  return native::TakeSilentlyIgnoredFailures();
}
bool NativeEngineHost::LogsInUseByAnotherRun() { return Native().LogsInUse; }

bool NativeEngineHost::RollbackNativeChanges() { return native::RollbackNativeChanges(); }

bool NativeEngineHost::HoldOwnNativeLogs() {
  // Returns false and opens nothing unless the setup file's own native logs are installed.
  if (!OwnNativeLogsInstalled(Native().SetupFilePath)) return false;
  heldLogs_.Open(GetNativeLogBase());
  return true;
}

void NativeEngineHost::SaveHeldNativeLogs() { heldLogs_.Save(); }

int NativeEngineHost::QueryNativeProductState(const std::string& productCode) {
  return native::QueryNativeProductState(productCode);
}

std::string NativeEngineHost::GetNativeLogBase() {
  return native::GetNativeLogBase(Native().SetupFilePath);
}

std::string NativeEngineHost::FlushNativeLog(const std::string& base) {
  return UndoLog().FlushNativeLog(base);
}

bool NativeEngineHost::NativeLogFilesExist(const std::string& base, bool create) {
  return native::NativeLogFilesExist(base, create);
}

bool NativeEngineHost::HasPendingUndoRecords() { return UndoLog().HasPendingRecords(); }

}  // namespace native
