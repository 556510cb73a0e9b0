/*
 * Recognises signed decimal texts and orders them by sign, then digit count, then digits. Texts of
 * any length therefore compare correctly without conversion to a machine integer.
 */
#include "engine/conditions/integer_text.h"

namespace engine {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct SignedDigits {
  bool negative = false;
  std::string_view magnitude;  // no leading zeros; empty for zero
};

SignedDigits Split(std::string_view text) {
  SignedDigits result;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    result.negative = text.front() == '-';
    text.remove_prefix(1);
  }
  while (!text.empty() && text.front() == '0') text.remove_prefix(1);
  result.magnitude = text;
  // Zero in any form, such as "-0" or "+000", is not negative, so it equals "0".
  if (text.empty()) result.negative = false;
  return result;
}

int CompareMagnitudes(std::string_view a, std::string_view b) {
  // Without leading zeros, a longer magnitude is larger, so "100" beats "99". Equal lengths
  // compare digit by digit.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  const int order = a.compare(b);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

}  // namespace

bool IsIntegerText(std::string_view text) {
  // A lone sign such as "-" or "+" is not an integer text.
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  if (text.empty()) return false;
  for (const char c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

int CompareIntegerTexts(std::string_view left, std::string_view right) {
  const SignedDigits a = Split(left);
  const SignedDigits b = Split(right);
  if (a.negative != b.negative) return a.negative ? -1 : 1;
  const int magnitudeOrder = CompareMagnitudes(a.magnitude, b.magnitude);
  // Between two negatives the larger magnitude is smaller: -12 against -3 gives magnitude order 1,
  // returned as -1.
  return a.negative ? -magnitudeOrder : magnitudeOrder;
}

}  // namespace engine
