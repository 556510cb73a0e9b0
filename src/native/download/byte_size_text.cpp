#include "native/download/byte_size_text.h"

#include <cstdio>

namespace native {
namespace {

// The quotient (1 to 1024) with up to two decimals, halves rounded up, and no trailing zeros
// ("0.##"). Counted in whole hundredths: the runtime links no maths library for this one place.
std::string TwoDecimals(double value) {
  const auto hundredths = static_cast<long long>(value * 100.0 + 0.5);
  char text[64];
  std::snprintf(text, sizeof text, "%lld.%02lld", hundredths / 100, hundredths % 100);
  std::string result(text);
  while (result.back() == '0') result.pop_back();
  if (result.back() == '.') result.pop_back();
  return result;
}

}  // namespace

std::string GroupDigits(std::int64_t value, int n) {
  std::string digits = std::to_string(value);
  const std::size_t first = digits[0] == '-' ? 1 : 0;
  if (n < 1) return digits;
  const auto group = static_cast<std::size_t>(n);
  for (std::size_t end = digits.size(); end > first + group; end -= group)
    digits.insert(end - group, ",");
  return digits;
}

std::string FormatByteSize(std::int64_t value) {
  constexpr double kKilo = 1024.0;
  const auto bytes = static_cast<double>(value);
  if (value < (std::int64_t{1} << 10)) return std::to_string(value) + " B";
  if (value < (std::int64_t{1} << 20)) return TwoDecimals(bytes / kKilo) + " KB";
  if (value < (std::int64_t{1} << 30)) return TwoDecimals(bytes / (kKilo * kKilo)) + " MB";
  if (value < (std::int64_t{1} << 40)) return TwoDecimals(bytes / (kKilo * kKilo * kKilo)) + "GB";
  if (value < (std::int64_t{1} << 50))
    return TwoDecimals(bytes / (kKilo * kKilo * kKilo * kKilo)) + " TB";
  return "";
}

}  // namespace native
