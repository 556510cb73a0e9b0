#include "engine/hosts/native_product_state.h"

namespace engine {
namespace {

class NoNativeProducts : public NativeProductStates {
 public:
  int QueryNativeProductState(const std::string& /*productCode*/) override {
    return -1;  // what the native engine answers for a product it has no records of
  }
};

}  // namespace

NativeProductStates& GetNativeProductStates() {
  return platform::ServiceSlot<NativeProductStates>::Get<NoNativeProducts>();
}

}  // namespace engine
