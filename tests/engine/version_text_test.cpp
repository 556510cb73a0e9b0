/*
 * Tests how version texts are split and compared. NextVersionPart cuts off and answers the leading
 * part of a text. CompareVersionTexts answers whether the left text is the greater version. A part
 * before a dot must be an integer or a utils::RuntimeError is thrown.
 */
#include "engine/conditions/version_text.h"

#include <gtest/gtest.h>

#include "utils/errors.h"

namespace {

TEST(VersionTextTest, NextVersionPartTakesOnePartAtATime) {
  std::string text = "1.20.x";
  EXPECT_EQ(engine::NextVersionPart(text), "1");
  EXPECT_EQ(text, "20.x");
  // This takes "20" and leaves "x", which has no dot and so is the last part.
  EXPECT_EQ(engine::NextVersionPart(text), "20");
  EXPECT_EQ(engine::NextVersionPart(text), "0");  // the last part counts 0 when no integer
  EXPECT_EQ(text, "");
  EXPECT_EQ(engine::NextVersionPart(text), "0");
}

TEST(VersionTextTest, APartBeforeADotMustBeAnInteger) {
  for (const char* bad : {"1.x.3", "1..3", "beta.1"}) {
    EXPECT_THROW(engine::CompareVersionTexts(bad, "1"), utils::RuntimeError) << bad;
    EXPECT_THROW(engine::CompareVersionTexts("1", bad), utils::RuntimeError) << bad;
  }
  // The leading "v" makes "v1" no integer, and because a dot follows it, it throws rather than
  // counting 0.
  std::string text = "v1.2";
  try {
    engine::NextVersionPart(text);
    FAIL() << "no error";
  } catch (const utils::RuntimeError& e) {
    EXPECT_STREQ(e.what(), "\"v1\" is not a valid integer value.");
  }
}

TEST(VersionTextTest, GreaterComparesFourNumericPartsInOrder) {
  struct Case {
    const char* left;
    const char* right;
    bool greater;
  };
  const Case cases[] = {
      {"1.10", "1.9", true},
      {"1.9", "1.10", false},
      {"2", "2.0.0.0", false},
      {"2.0.0.0", "2", false},
      {"2.0.0.1", "2", true},
      {"1.2.3.4", "1.2.3.4", false},
      {"1.2.3.4.9", "1.2.3.4", false},  // parts after the fourth are ignored
      {"3", "2.99.99.99", true},
      {"1.0.0.010", "1.0.0.9", true},
      {"", "0", false},
      {"1", "", true},
      {"1.2.beta", "1.2", false},  // a last part that is no integer counts 0
      {"1.5000000000", "1.4294967296", true},
      {"1.99999999999999999999", "1.99999999999999999998", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::CompareVersionTexts(c.left, c.right), c.greater)
        << c.left << " > " << c.right;
  }
}

}  // namespace
