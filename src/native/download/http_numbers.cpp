/*
 * Parses a Content-Length value with from_chars after trimming blanks and tabs, refusing signs,
 * any other character and values beyond int64.
 */
#include "native/download/http_numbers.h"

#include <charconv>

namespace native {

std::optional<std::int64_t> ParseContentLength(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  const std::size_t last = text.find_last_not_of(" \t");
  // A blank-only text gives npos. The sign is refused here because from_chars accepts a leading
  // '-' for signed types.
  if (first == std::string::npos || text[first] == '-' || text[first] == '+') return std::nullopt;
  std::int64_t value = 0;
  const char* end = text.data() + last + 1;
  const auto [next, error] = std::from_chars(text.data() + first, end, value);
  // "12 34" fails here, since parsing stops at the inner blank.
  if (error != std::errc() || next != end) return std::nullopt;
  return value;
}

}  // namespace native
