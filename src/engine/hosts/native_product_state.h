#pragma once

#include <string>

#include "platform/service_slot.h"

namespace engine {

// The state the native engine's records give a product code; this one means installed.
constexpr int kNativeProductInstalled = 5;

// Asks the native engine, which lies above the engine, for a product's state.
class NativeProductStates {
 public:
  virtual ~NativeProductStates() = default;
  virtual int QueryNativeProductState(const std::string& productCode) = 0;
};

// The query in use: until the start-up installs the real one no product counts as installed.
NativeProductStates& GetNativeProductStates();
using ScopedNativeProductStates = platform::ServiceSlot<NativeProductStates>::Scoped;

}  // namespace engine
