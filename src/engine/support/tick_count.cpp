/*
 * Millisecond tick counts from monotonic clocks, cut to 32 bits.
 */
#include "engine/support/tick_count.h"

#include <time.h>

#include <chrono>

namespace engine {

std::uint32_t TickCount() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  // Truncation wraps about every 49.7 days, and TicksSince's unsigned subtraction still gives the
  // right difference across one wrap.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms.count()));
}

std::uint32_t CoarseTickCount() {
  timespec now{};
  // When the coarse clock cannot be read, the fine count is used instead.
  if (::clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0) return TickCount();
  const auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                  static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(ms);
}

}  // namespace engine
