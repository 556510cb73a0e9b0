#include "engine/hosts/native_rollback.h"

namespace engine {
namespace {

class NothingToRollBack : public NativeRollback {
 public:
  void RollbackNativeChanges() override {}
};

}  // namespace

NativeRollback& GetNativeRollback() {
  return platform::ServiceSlot<NativeRollback>::Get<NothingToRollBack>();
}

}  // namespace engine
