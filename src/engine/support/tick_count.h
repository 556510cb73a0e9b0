#pragma once

#include <cstdint>

namespace engine {

// Milliseconds since an arbitrary start, low 32 bits: the tick count that scripts and the
// progress protocol see. Differences are taken modulo 2^32.
std::uint32_t TickCount();

// The same count from the kernel's coarse clock (a few milliseconds behind at most), for checks
// that run before every script line and need no finer time.
std::uint32_t CoarseTickCount();

inline std::uint32_t TicksSince(std::uint32_t earlier, std::uint32_t now) { return now - earlier; }

}  // namespace engine
