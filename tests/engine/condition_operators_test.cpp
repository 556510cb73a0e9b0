/*
 * Tests CompareConditionValues, which takes an operator code as text and compares two values with
 * it, and ConditionHolds, which applies a not-field to a result. Codes "0" to "4" and "6" are
 * compared. "5", "7", the empty code and "00" answer false without raising, while a malformed
 * version under "6" throws utils::RuntimeError.
 */
#include "engine/conditions/condition_operators.h"

#include <gtest/gtest.h>

#include "utils/errors.h"

namespace {

struct OperatorCase {
  const char* op;
  const char* left;
  const char* right;
  bool result;
};

TEST(CompareConditionValuesTest, OperatorCodesOnTextsAndIntegers) {
  const OperatorCase cases[] = {
      // equal, exactly
      {"0", "abc", "abc", true},
      {"0", "abc", "ABC", false},
      {"0", "007", "7", true},
      // contains, exactly; integers compare equal instead
      {"1", "Program Files", "Files", true},
      {"1", "Program Files", "files", false},
      {"1", "123", "2", false},
      {"1", "123", "0123", true},
      // greater
      {"2", "10", "9", true},
      {"2", "9", "10", false},
      {"2", "10a", "9", false},
      {"2", "9", "10a", true},
      {"2", "abc", "ab", true},
      {"2", "abc", "abc", false},
      {"2", "-1", "-2", true},
      {"2", "99999999999999999999", "9223372036854775807", true},
      // contains, ignoring case
      {"3", "Program Files", "FILES", true},
      {"3", "\xC3\x84pfel", "\xC3\xA4PF", true},
      {"3", "abc", "x", false},
      {"3", "10", "1", false},
      // equal, ignoring the case of A to Z only
      {"4", "Hello", "hELLO", true},
      {"4", "\xC3\x84", "\xC3\xA4", false},
      {"4", "abc", "abcd", false},
      {"4", "+5", "5", true},
      // versions
      {"6", "1.10", "1.9", true},
      {"6", "2", "2.0.0.0", false},
      {"6", "10", "9", true},
      // "5" belongs to the caller, unknown codes are false
      {"5", "a", "a", false},
      {"7", "a", "a", false},
      {"", "a", "a", false},
      {"00", "a", "a", false},
  };
  for (const OperatorCase& c : cases) {
    EXPECT_EQ(engine::CompareConditionValues(c.op, c.left, c.right), c.result)
        << "op " << c.op << ": " << c.left << " / " << c.right;
  }
}

TEST(CompareConditionValuesTest, MalformedVersionRaises) {
  EXPECT_THROW(engine::CompareConditionValues("6", "1.a.2", "1"), utils::RuntimeError);
}

// "FALSE" or "0" keeps the result; "TRUE", "1" or "true" inverts it. Traced: true with "FALSE"
// stays true, and true with "true" becomes false. An empty or other text throws
// utils::RuntimeError.
TEST(ConditionHoldsTest, NotFieldInvertsAndMustBeATruthValue) {
  EXPECT_TRUE(engine::ConditionHolds(true, "FALSE"));
  EXPECT_FALSE(engine::ConditionHolds(true, "true"));
  EXPECT_TRUE(engine::ConditionHolds(false, "TRUE"));
  EXPECT_FALSE(engine::ConditionHolds(false, "0"));
  EXPECT_TRUE(engine::ConditionHolds(false, "1"));
  EXPECT_THROW(engine::ConditionHolds(true, ""), utils::RuntimeError);
  EXPECT_THROW(engine::ConditionHolds(true, "maybe"), utils::RuntimeError);
}

}  // namespace
