#pragma once

#include "platform/service_slot.h"

namespace engine {

// Undoes the native engine's changes of this run after a cancel that ends the script; the
// native spooler installs the real one. Without it there is nothing to undo. Answers whether a
// rollback ran.
class NativeRollback {
 public:
  virtual ~NativeRollback() = default;
  virtual bool RollbackNativeChanges() = 0;
};

NativeRollback& GetNativeRollback();
using ScopedNativeRollback = platform::ServiceSlot<NativeRollback>::Scoped;

}  // namespace engine
