/*
 * Turns script variables into the native engine's policy flags, reading them afresh on every call.
 * The apply-install flag is the only state kept in this file, and it is held in an atomic.
 */
#include "native/install/native_settings.h"

#include <atomic>

#include "engine/variables/variable_store.h"
#include "utils/text_case.h"

namespace native {
namespace {

std::atomic<bool> applyInstallWasCalled{false};

bool Is(const char* name, const char* value) {
  return utils::SameText(engine::GetVariable(name), value);
}

}  // namespace

OverwritePolicy ReadOverwritePolicy() {
  OverwritePolicy policy;
  policy.older = Is("NATIVE_OVERWRITE_OLDER", "TRUE");
  policy.always = Is("NATIVE_OVERWRITE", "ALWAYS");
  // never is tested only when always is off, so one value sets at most one of them;
  // NATIVE_OVERWRITE "keep" or empty matches neither word and leaves prompt set.
  policy.never = !policy.always && Is("NATIVE_OVERWRITE", "NEVER");
  policy.prompt = !policy.always && !policy.never;
  return policy;
}

ErrorPolicy ReadErrorPolicy() {
  ErrorPolicy policy;
  const std::string value = engine::GetVariable("NATIVE_ERROR");
  policy.abort = utils::SameText(value, "ABORT");
  policy.retry = utils::SameText(value, "RETRY");
  policy.ignore = utils::SameText(value, "IGNORE");
  // An empty or unrecognised NATIVE_ERROR falls through to prompt.
  policy.prompt = !policy.abort && !policy.retry && !policy.ignore;
  return policy;
}

bool IsNativeEngineOn() { return Is("NATIVE_ENGINE", "TRUE"); }

bool ReadDelayUntilApplyChanges() { return Is("DELAYUNTIL_APPLYCHANGES", "TRUE"); }

// Any NATIVE_ROLLBACK value but FALSE, empty included, allows rollback.
bool IsNativeRollbackAllowed() { return !Is("NATIVE_ROLLBACK", "FALSE") && !applyInstallWasCalled; }

void SetApplyInstallWasCalled(bool called) { applyInstallWasCalled = called; }

}  // namespace native
