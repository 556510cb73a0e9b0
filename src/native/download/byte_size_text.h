#pragma once

#include <cstdint>
#include <string>

// Byte counts as texts for progress displays.
namespace native {

// The decimal text of value with "," between groups of n digits counted from the right
// (GroupDigits(1234567, 3) is "1,234,567"); n below 1 groups nothing.
std::string GroupDigits(std::int64_t value, int n);

// "512 B", "1.5 KB", "2.25 MB", "3GB", "1 TB": the value in the largest unit below it, with up to
// two decimals and no trailing zeros. Empty from 2^50 bytes on.
std::string FormatByteSize(std::int64_t value);

}  // namespace native
