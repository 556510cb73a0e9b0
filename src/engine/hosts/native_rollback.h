#pragma once

#include "platform/service_slot.h"

namespace engine {

// What a cancelled wait needs of the native engine: undoing the changes made so far. The
// native engine installs the real one; without it there is nothing to undo.
class NativeRollback {
 public:
  virtual ~NativeRollback() = default;
  virtual void RollbackNativeChanges() = 0;
};

NativeRollback& GetNativeRollback();
using ScopedNativeRollback = platform::ServiceSlot<NativeRollback>::Scoped;

}  // namespace engine
