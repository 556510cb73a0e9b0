#pragma once

// The native engine's settings, read from the script variables on every use, compared ignoring
// letter case.
namespace native {

struct OverwritePolicy {
  bool older = false;  // NATIVE_OVERWRITE_OLDER is TRUE
  bool never = false;
  bool always = false;
  bool prompt = false;  // exactly one of never, always and prompt is set
};
OverwritePolicy ReadOverwritePolicy();

struct ErrorPolicy {
  bool abort = false;
  bool retry = false;
  bool ignore = false;
  bool prompt = false;  // exactly one is set
};
ErrorPolicy ReadErrorPolicy();

bool IsNativeEngineOn();
bool ReadDelayUntilApplyChanges();
// NATIVE_ROLLBACK is not FALSE and no "Apply Changes" has completed its install in this run.
bool IsNativeRollbackAllowed();
// Set by an installing "Apply Changes", cleared when a run starts.
void SetApplyInstallWasCalled(bool called);

}  // namespace native
