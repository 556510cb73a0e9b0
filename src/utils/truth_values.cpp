#include "utils/truth_values.h"

#include <optional>

#include "utils/errors.h"
#include "utils/text_case.h"

namespace utils {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a decimal number: an optional sign, digits with an optional fraction (at least one
// digit in all), and an optional exponent. Answers whether the number is non-zero, which only
// the digits before the exponent decide.
std::optional<bool> NumberIsNonZero(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool anyDigit = false;
  bool nonZero = false;
  bool seenPoint = false;
  for (; i < text.size(); ++i) {
    if (IsDigit(text[i])) {
      anyDigit = true;
      nonZero = nonZero || text[i] != '0';
    } else if (text[i] == '.' && !seenPoint) {
      seenPoint = true;
    } else {
      break;
    }
  }
  if (!anyDigit) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i == text.size() || !IsDigit(text[i])) return std::nullopt;
    while (i < text.size() && IsDigit(text[i])) ++i;
  }
  if (i != text.size()) return std::nullopt;
  return nonZero;
}

std::optional<bool> ReadTruthValue(std::string_view text) {
  if (SameText(text, "TRUE")) return true;
  if (SameText(text, "FALSE")) return false;
  return NumberIsNonZero(text);
}

}  // namespace

bool TextToBoolDefault(std::string_view text, bool defaultValue) {
  return ReadTruthValue(text).value_or(defaultValue);
}

bool TextToBoolStrict(std::string_view text) {
  const std::optional<bool> value = ReadTruthValue(text);
  if (!value) throw RuntimeError("\"" + std::string(text) + "\" is not a valid boolean.");
  return *value;
}

std::string BoolToUpperText(bool value) { return value ? "TRUE" : "FALSE"; }

}  // namespace utils
