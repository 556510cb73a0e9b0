/*
 * Tests the integer-text helpers. IsIntegerText accepts one optional sign followed by one or more
 * decimal digits of any length. CompareIntegerTexts orders such texts by value and returns -1, 0
 * or 1, even past 64-bit range.
 */
#include "engine/conditions/integer_text.h"

#include <gtest/gtest.h>

namespace {

TEST(IntegerTextTest, RecognisesSignedDecimalDigitsOnly) {
  for (const char* yes : {"0", "7", "42", "007", "+5", "-5", "-0", "99999999999999999999999"}) {
    EXPECT_TRUE(engine::IsIntegerText(yes)) << yes;
  }
  for (const char* no : {"", "+", "-", "+-5", "5-", " 5", "5 ", "1.0", "1e3", "0x10", "a1", "５"}) {
    EXPECT_FALSE(engine::IsIntegerText(no)) << no;
  }
}

TEST(IntegerTextTest, ComparesNumericallyAtAnySize) {
  struct Case {
    const char* left;
    const char* right;
    int order;
  };
  const Case cases[] = {
      {"5", "10", -1},
      {"10", "9", 1},
      {"007", "7", 0},
      {"-0", "+0", 0},
      {"-000", "0", 0},
      {"-1", "0", -1},
      {"-10", "-9", -1},
      {"-9", "-10", 1},
      {"+3", "-3", 1},
      {"18446744073709551616", "18446744073709551615", 1},
      {"-18446744073709551616", "-18446744073709551615", -1},
      {"0000000000000000000000000012", "12", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::CompareIntegerTexts(c.left, c.right), c.order) << c.left << " vs " << c.right;
    // Each case is also checked with the sides swapped, which must give the negated order.
    EXPECT_EQ(engine::CompareIntegerTexts(c.right, c.left), -c.order)
        << c.right << " vs " << c.left;
  }
}

}  // namespace
