#pragma once

#include <cstdint>

namespace ui {

// A window of the backend in use, kept at full pointer width; 0 means none.
using WindowHandle = std::uintptr_t;

}  // namespace ui
