#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace utils {

// The first byte c in [from, end), or end. Made for the many short lines of a setup database:
// the first bytes are tested eight at a time in place, where a library search would cost more to
// call and set up than the line takes to scan; longer stretches go to the library's search.
inline const char* FindByte(const char* from, const char* end, char c) {
  constexpr size_t kInPlace = 32;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
    const std::uint64_t pattern = kOnes * static_cast<unsigned char>(c);
    const char* const inPlaceEnd =
        end - from > static_cast<std::ptrdiff_t>(kInPlace) ? from + kInPlace : end;
    for (; inPlaceEnd - from >= 8; from += 8) {
      std::uint64_t word;
      std::memcpy(&word, from, sizeof word);
      word ^= pattern;  // a byte c is now zero
      // The lowest flagged byte is the first zero: a borrow only flags bytes above a zero.
      const std::uint64_t zeros = (word - kOnes) & ~word & kHighs;
      if (zeros != 0) return from + std::countr_zero(zeros) / 8;
    }
  }
  const void* found = std::memchr(from, c, static_cast<size_t>(end - from));
  return found != nullptr ? static_cast<const char*>(found) : end;
}

}  // namespace utils
