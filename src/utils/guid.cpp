/*
 * Builds random version 4 GUIDs from getrandom bytes, written as upper-case hexadecimal in braces.
 */
#include "utils/guid.h"

#include <sys/random.h>

#include <array>
#include <cstdint>
#include <cstdio>

#include "utils/errors.h"
#include "utils/text_case.h"

namespace utils {

std::string NewGuidText() {
  std::array<std::uint8_t, 16> b{};
  size_t got = 0;
  // getrandom may return fewer bytes than asked, so it is called again for the rest.
  while (got < b.size()) {
    ssize_t n = getrandom(b.data() + got, b.size() - got, 0);
    if (n < 0) throw RuntimeError("No random numbers for a GUID");
    got += static_cast<size_t>(n);
  }
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  // Braces, 32 hex digits and 4 hyphens make 38 characters, plus the terminating zero.
  char text[39];
  std::snprintf(text, sizeof text,
                "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[0],
                b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                b[14], b[15]);
  return text;
}

std::string NewGuidUpperText() { return UpperCase(NewGuidText()); }

}  // namespace utils
