#include "engine/hosts/native_product_state.h"

#include <utility>

namespace engine {
namespace {

// What a query answers for a product it has no records of.
constexpr int kUnknownProduct = -1;

NativeProductStateQuery& Installed() {
  static NativeProductStateQuery query;
  return query;
}

}  // namespace

int QueryNativeProductState(const std::string& productCode) {
  return Installed() ? Installed()(productCode) : kUnknownProduct;
}

void SetNativeProductStateQuery(NativeProductStateQuery query) { Installed() = std::move(query); }

}  // namespace engine
