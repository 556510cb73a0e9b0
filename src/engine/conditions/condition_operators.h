#pragma once

#include <string_view>

// The comparisons of the condition lines "If", "Else If", "While" and "Until". Such a line names
// a variable, an operator code and a value; the caller expands both sides and hands them here.
//
//   "0" equal            "1" left contains right         "2" left greater than right
//   "3" left contains right ignoring case                "4" equal ignoring the case of A-Z
//   "5" the variable is defined (answered by the caller, which knows the variable store)
//   "6" version left greater than version right
//
// When both sides are integer texts, "2" compares them as numbers and every other code except
// "6" means numerically equal.
namespace engine {

inline constexpr std::string_view kVariableDefinedOperator = "5";

// The result of operator code op on the expanded left and right texts; false for an unknown
// code (and for "5", which needs the store). A malformed version part raises RuntimeError.
bool CompareConditionValues(std::string_view op, std::string_view left, std::string_view right);

// Whether the line's condition holds: the result differs from its NOT field, a strict truth
// value (RuntimeError "\"<text>\" is not a valid boolean." otherwise).
bool ConditionHolds(bool result, std::string_view notField);

}  // namespace engine
