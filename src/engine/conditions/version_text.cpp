/*
 * Compares version texts as four integer-text parts, left part first. ReadVersionParts calls
 * NextVersionPart four times on one copy that it consumes, so missing parts come back as "0" and
 * text after the fourth part is dropped. The first unequal part decides, and equal versions give
 * false; "1.10" against "1.9" has parts 1,10,0,0 and 1,9,0,0, and 10 beats 9, so the answer is
 * true.
 */
#include "engine/conditions/version_text.h"

#include <array>

#include "engine/conditions/integer_text.h"
#include "utils/errors.h"

namespace engine {
namespace {

constexpr size_t kVersionParts = 4;

// All four parts are read before any is compared, so a malformed part raises on both sides.
std::array<std::string, kVersionParts> ReadVersionParts(std::string_view version) {
  std::string rest(version);
  std::array<std::string, kVersionParts> parts;
  for (std::string& part : parts) part = NextVersionPart(rest);
  return parts;
}

}  // namespace

std::string NextVersionPart(std::string& text) {
  const size_t dot = text.find('.');
  if (dot == std::string::npos) {
    // The last part only falls back to "0" when it is not an integer, as "beta" in "1.2.beta"; an
    // emptied text gives "0" the same way.
    std::string last = IsIntegerText(text) ? text : "0";
    text.clear();
    return last;
  }
  std::string part = text.substr(0, dot);
  if (!IsIntegerText(part)) {
    throw utils::RuntimeError("\"" + part + "\" is not a valid integer value.");
  }
  text.erase(0, dot + 1);
  return part;
}

bool CompareVersionTexts(std::string_view left, std::string_view right) {
  const auto leftParts = ReadVersionParts(left);
  const auto rightParts = ReadVersionParts(right);
  for (size_t i = 0; i < kVersionParts; ++i) {
    const int order = CompareIntegerTexts(leftParts[i], rightParts[i]);
    // Only the first differing part counts, and a negative order gives false as well.
    if (order != 0) return order > 0;
  }
  return false;
}

}  // namespace engine
