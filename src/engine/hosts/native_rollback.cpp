/*
 * Rollback in use until replaced: it never runs and answers false, so callers see that no rollback
 * took place.
 */
#include "engine/hosts/native_rollback.h"

namespace engine {
namespace {

class NothingToRollBack : public NativeRollback {
 public:
  bool RollbackNativeChanges() override { return false; }
};

}  // namespace

NativeRollback& GetNativeRollback() {
  return platform::ServiceSlot<NativeRollback>::Get<NothingToRollBack>();
}

}  // namespace engine
