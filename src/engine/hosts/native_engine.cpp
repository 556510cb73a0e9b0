/*
 * Native engine in use when none is installed: every hand-over and source acquisition succeeds
 * with nothing done, and rollback is never allowed.
 */
#include "engine/hosts/native_engine.h"

namespace engine {
namespace {

class NoNativeEngine : public NativeEngine {
 public:
  void BeginRun(const ScriptRun&) override {}
  void EndRun() override {}
  void SetSpoolContext(std::vector<std::string>) override {}
  bool NativeSpooler(const std::string&, const ScriptRun*, int, bool, const std::string&) override {
    return true;
  }
  // 1 is "done", so the last engine run counts as completed, and the error text stays empty.
  int NativeResult() override { return 1; }
  std::string NativeErrorText() override { return {}; }
  bool AcquireNativeSources(ScriptRun&) override { return true; }
  bool IsNativeRollbackAllowed() override { return false; }
  void ApplyInstallDone() override {}
  std::string TakeSilentlyIgnoredFailures() override { return {}; }
  bool LogsInUseByAnotherRun() override { return false; }
};

}  // namespace

NativeEngine& GetNativeEngine() {
  return platform::ServiceSlot<NativeEngine>::Get<NoNativeEngine>();
}

}  // namespace engine
