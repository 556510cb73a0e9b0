#pragma once

#include <string>
#include <vector>

#include "platform/service_slot.h"

namespace engine {

class ScriptRun;

// What the interpreter needs of the native install engine, which lies above the engine; the
// start-up installs the real one. Without it (no native layer) nothing is installed: every
// hand-over succeeds at once with nothing done.
class NativeEngine {
 public:
  virtual ~NativeEngine() = default;
  // A run starts (queue, records and results of an earlier run are forgotten) or has ended
  // (rollback is no longer possible: files kept aside for it go).
  virtual void BeginRun(const ScriptRun& run) = 0;
  virtual void EndRun() = 0;
  // The items the next hand-over's record begins with.
  virtual void SetSpoolContext(std::vector<std::string> items) = 0;
  // Queues (delayed) or performs the command of the 1-based line, or runs a whole-run section
  // ("DELAYEDINSTALL", "ROLLBACK", "UNINSTALL") when run is null. False only when a cancel or
  // failure of an immediate run meets ABORTONERROR TRUE.
  virtual bool NativeSpooler(const std::string& action, const ScriptRun* run, int lineNumber,
                             bool delayed, const std::string& setupFile) = 0;
  // 1 done, 0 stopped, -1 failed, and the text of the failure; of the last engine run.
  virtual int NativeResult() = 0;
  virtual std::string NativeErrorText() = 0;
  // Makes the setup's sources reachable (through the engine thread's prompt once one exists);
  // false leaves LASTERROR set.
  virtual bool AcquireNativeSources(ScriptRun& run) = 0;
  virtual bool IsNativeRollbackAllowed() = 0;
  // An "Apply Changes" completed its install: no rollback from now on.
  virtual void ApplyInstallDone() = 0;
  // The failures a silent run ignored because no one could be asked (not by the script's
  // policy), as the text of LASTERROR; empty when there were none. They count anew afterwards.
  virtual std::string TakeSilentlyIgnoredFailures() = 0;
  // The last engine run was refused because another run of the product holds its undo logs;
  // the refusal's exit code and LASTERROR are set, nothing was changed.
  virtual bool LogsInUseByAnotherRun() = 0;
};

NativeEngine& GetNativeEngine();
using ScopedNativeEngine = platform::ServiceSlot<NativeEngine>::Scoped;

}  // namespace engine
