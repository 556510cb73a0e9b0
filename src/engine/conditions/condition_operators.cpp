/*
 * Decides the single-comparison conditions of branch and loop lines from an operator code and two
 * expanded texts. Code "6" goes straight to the version compare, two integer texts take the
 * numeric path and all others compare as text. ConditionHolds then applies the line's NOT field.
 */
#include "engine/conditions/condition_operators.h"

#include "engine/conditions/integer_text.h"
#include "engine/conditions/version_text.h"
#include "utils/text_case.h"
#include "utils/truth_values.h"

namespace engine {
namespace {

bool CompareIntegers(std::string_view op, std::string_view left, std::string_view right) {
  const int order = CompareIntegerTexts(left, right);
  // With two integer texts, code "1" becomes equality: "17" contains "7" answers false, while
  // "007" contains "7" answers true. Code "5" and unknown codes answer false.
  if (op == "0" || op == "1" || op == "3" || op == "4") return order == 0;
  if (op == "2") return order > 0;
  return false;
}

bool CompareTexts(std::string_view op, std::string_view left, std::string_view right) {
  if (op == "0") return left == right;
  if (op == "1") return left.find(right) != std::string_view::npos;
  // Byte order, so "b" is greater than "abc".
  if (op == "2") return left.compare(right) > 0;
  if (op == "3") return utils::ContainsIgnoreCase(left, right);
  if (op == "4") return utils::SameTextAsciiLetters(left, right);
  return false;
}

}  // namespace

bool CompareConditionValues(std::string_view op, std::string_view left, std::string_view right) {
  if (op == "6") return CompareVersionTexts(left, right);
  if (IsIntegerText(left) && IsIntegerText(right)) return CompareIntegers(op, left, right);
  return CompareTexts(op, left, right);
}

bool ConditionHolds(bool result, std::string_view notField) {
  // The inequality works as an exclusive or: a true result with a NOT field that reads true gives
  // false.
  return result != utils::TextToBoolStrict(notField);
}

}  // namespace engine
