#pragma once

#include <string>
#include <vector>

#include "engine/hosts/native_engine.h"
#include "engine/hosts/native_log_control.h"
#include "engine/hosts/native_product_state.h"
#include "engine/hosts/native_rollback.h"
#include "native/lifecycle/held_native_logs.h"

namespace native {

// The native install engine as the interpreter reaches it: the hand-over, the rollback and the
// undo-log control. Installed by the start-up (and by tests that run scripts with it).
class NativeEngineHost : public engine::NativeEngine,
                         public engine::NativeRollback,
                         public engine::NativeLogControl,
                         public engine::NativeProductStates {
 public:
  void BeginRun(const engine::ScriptRun& run) override;
  void EndRun() override;
  void SetSpoolContext(std::vector<std::string> items) override;
  bool NativeSpooler(const std::string& action, const engine::ScriptRun* run, int lineNumber,
                     bool delayed, const std::string& setupFile) override;
  int NativeResult() override;
  std::string NativeErrorText() override;
  bool AcquireNativeSources(engine::ScriptRun& run) override;
  bool IsNativeRollbackAllowed() override;
  void ApplyInstallDone() override;
  std::string TakeSilentlyIgnoredFailures() override;
  bool LogsInUseByAnotherRun() override;

  bool RollbackNativeChanges() override;

  std::string GetNativeLogBase() override;
  std::string FlushNativeLog(const std::string& base) override;
  bool NativeLogFilesExist(const std::string& base, bool create) override;
  bool HasPendingUndoRecords() override;
  bool HoldOwnNativeLogs() override;
  void SaveHeldNativeLogs() override;

  int QueryNativeProductState(const std::string& productCode) override;

 private:
  HeldNativeLogs heldLogs_;
};

// Installs the host in the four engine slots for its lifetime.
class ScopedNativeEngineHost {
 public:
  ScopedNativeEngineHost() : engine_(host_), rollback_(host_), logs_(host_), states_(host_) {}

 private:
  NativeEngineHost host_;
  engine::ScopedNativeEngine engine_;
  engine::ScopedNativeRollback rollback_;
  engine::ScopedNativeLogControl logs_;
  engine::ScopedNativeProductStates states_;
};

}  // namespace native
