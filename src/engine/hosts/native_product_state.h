#pragma once

#include <functional>
#include <string>

namespace engine {

// The state the native engine's records give a product code; this one means installed.
constexpr int kNativeProductInstalled = 5;

// Asks the native engine, which lies above the engine, for a product's state. Until the start-up
// installs the real query no product counts as installed.
int QueryNativeProductState(const std::string& productCode);

// An empty query puts back the one that knows no products.
using NativeProductStateQuery = std::function<int(const std::string& productCode)>;
void SetNativeProductStateQuery(NativeProductStateQuery query);

}  // namespace engine
