#pragma once

#include <memory>

#include "native/install/screen_prompts.h"

namespace stub {

// Puts the engine's three questions on screen for its lifetime when windows can be shown; without
// a display the unattended answers stay.
class ScopedScreenPrompts {
 public:
  ScopedScreenPrompts();
  ~ScopedScreenPrompts();
  ScopedScreenPrompts(const ScopedScreenPrompts&) = delete;
  ScopedScreenPrompts& operator=(const ScopedScreenPrompts&) = delete;

 private:
  std::unique_ptr<native::ScreenPrompts> prompts_;
  std::unique_ptr<native::ScopedNativePrompts> installed_;
};

}  // namespace stub
