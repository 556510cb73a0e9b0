#pragma once

#include <cstdint>

namespace engine {

// Milliseconds since an arbitrary start, low 32 bits: the tick count that scripts and the
// progress protocol see. Differences are taken modulo 2^32.
std::uint32_t TickCount();

inline std::uint32_t TicksSince(std::uint32_t earlier, std::uint32_t now) { return now - earlier; }

}  // namespace engine
