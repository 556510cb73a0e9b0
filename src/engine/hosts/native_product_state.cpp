#include "engine/hosts/native_product_state.h"

namespace engine {
namespace {

class NoNativeProducts : public NativeProductStates {
 public:
  int QueryNativeProductState(const std::string& /*productCode*/) override {
    return 2;  // not installed: without the native engine nothing is
  }
};

}  // namespace

NativeProductStates& GetNativeProductStates() {
  return platform::ServiceSlot<NativeProductStates>::Get<NoNativeProducts>();
}

}  // namespace engine
