/*
 * Checks both text-to-boolean readers against one table. TRUE and FALSE in the letter cases shown
 * count as truth values, and so do numeric texts, with zero false and any other number true. Other
 * texts have no truth value: surrounding blanks, hex, inf, nan or empty text. TextToBoolDefault
 * returns its fallback only for those texts, TextToBoolStrict throws RuntimeError naming the text,
 * and BoolToUpperText writes forms the strict reader reads back.
 */
#include "utils/truth_values.h"

#include <gtest/gtest.h>

#include "utils/errors.h"

namespace {

struct TruthCase {
  const char* text;
  int value;  // 1 true, 0 false, -1 no truth value
};

// Numbers may carry a sign, a point or an exponent; "1e", "." and "-" are incomplete, and "0x1" is
// not decimal.
const TruthCase kTruthCases[] = {
    {"TRUE", 1},   {"true", 1},   {"True", 1},   {"FALSE", 0}, {"false", 0}, {"0", 0},
    {"1", 1},      {"2", 1},      {"-1", 1},     {"0.0", 0},   {"+0", 0},    {"00", 0},
    {".5", 1},     {"0.", 0},     {"1e3", 1},    {"0E5", 0},   {"", -1},     {"yes", -1},
    {" TRUE", -1}, {"TRUE ", -1}, {" 1", -1},    {"1 ", -1},   {"T", -1},    {"1e", -1},
    {".", -1},     {"-", -1},     {"1.2.3", -1}, {"0x1", -1},  {"inf", -1},  {"nan", -1},
    {"TRUEX", -1},
};

TEST(TruthValues, DefaultReaderFallsBackOnlyForNonTruthTexts) {
  for (const TruthCase& c : kTruthCases) {
    if (c.value < 0) {
      EXPECT_TRUE(utils::TextToBoolDefault(c.text, true)) << '"' << c.text << '"';
      EXPECT_FALSE(utils::TextToBoolDefault(c.text, false)) << '"' << c.text << '"';
    } else {
      EXPECT_EQ(utils::TextToBoolDefault(c.text, true), c.value == 1) << '"' << c.text << '"';
      EXPECT_EQ(utils::TextToBoolDefault(c.text, false), c.value == 1) << '"' << c.text << '"';
    }
  }
}

TEST(TruthValues, StrictReaderRejectsNonTruthTexts) {
  for (const TruthCase& c : kTruthCases) {
    if (c.value < 0) {
      try {
        utils::TextToBoolStrict(c.text);
        ADD_FAILURE() << "no error for \"" << c.text << '"';
      } catch (const utils::RuntimeError& e) {
        // The text appears in the message in quotes, exactly as given.
        EXPECT_EQ(e.what(), "\"" + std::string(c.text) + "\" is not a valid boolean.");
      }
    } else {
      EXPECT_EQ(utils::TextToBoolStrict(c.text), c.value == 1) << '"' << c.text << '"';
    }
  }
}

TEST(TruthValues, WritesUpperCaseWords) {
  EXPECT_EQ(utils::BoolToUpperText(true), "TRUE");
  EXPECT_EQ(utils::BoolToUpperText(false), "FALSE");
  // Round trip: the written words are read back by the strict reader without an error.
  EXPECT_TRUE(utils::TextToBoolStrict(utils::BoolToUpperText(true)));
  EXPECT_FALSE(utils::TextToBoolStrict(utils::BoolToUpperText(false)));
}

}  // namespace
