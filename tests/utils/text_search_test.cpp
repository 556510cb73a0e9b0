/*
 * Tests the 1-based search helpers in text_search: FindTextPos, ReversePos, NextDollarName and
 * CountChar. A result of 0 means not found. Positions are byte offsets into the text as given,
 * even when case folding changes byte lengths.
 */
#include "utils/text_search.h"

#include <gtest/gtest.h>

namespace {

TEST(TextSearch, FindTextPosForwardAndBackward) {
  struct Case {
    const char* sub;
    const char* text;
    bool caseSensitive;
    int64_t start;
    bool forward;
    int64_t position;
  };
  // Forward finds the first match at or after start. Backward finds the last match that begins at
  // or before start, or from the end when start is 0. Example: "b" in "abcabc" is at 2 and 5, so
  // backward from 4 gives 2.
  const Case cases[] = {
      {"b", "abcabc", true, 1, true, 2},
      {"b", "abcabc", true, 3, true, 5},
      {"c", "abcabc", true, 6, true, 6},
      {"b", "abcabc", true, 7, true, 0},  // start beyond the text
      {"b", "abcabc", true, 0, true, 0},  // start below 1
      {"B", "abcabc", true, 1, true, 0},
      {"B", "abcabc", false, 1, true, 2},
      {"", "abc", true, 1, true, 0},
      {"b", "abcabc", true, 0, false, 5},  // backward from the end
      {"b", "abcabc", true, 4, false, 2},
      {"b", "abcabc", true, 5, false, 5},
      {"B", "abcabc", false, 0, false, 5},
      {"B", "abcabc", false, 4, false, 2},
      {"x", "abcabc", false, 0, false, 0},
      // Positions stay those of the text as given, also where case forms differ in length.
      {"ABC", "ſſabc", false, 1, true, 5},
      {"ABC", "ſſabcabc", false, 0, false, 8},
      {"ABC", "ſſabcabc", false, 7, false, 5},
      {"É", "éaé", false, 2, true, 4},
      {"é", "ÉaÉ", false, 0, false, 4},
  };
  // "ſ" is two bytes and upper-cases to the one-byte "S", yet "ABC" in "ſſabc" is reported at byte
  // 5 of the original.
  for (const Case& c : cases) {
    EXPECT_EQ(utils::FindTextPos(c.sub, c.text, c.caseSensitive, c.start, c.forward), c.position)
        << c.sub << " in " << c.text << " from " << c.start << (c.forward ? " forward" : " back");
  }
}

TEST(TextSearch, ReversePosMatchesTheWholeSub) {
  EXPECT_EQ(utils::ReversePos("abcabc", "bc", 0), 5);
  EXPECT_EQ(utils::ReversePos("abcabc", "bc", 4), 2);
  // Only whole matches count: "abc" at 1 is found, and "ab" at 4 is not a match.
  EXPECT_EQ(utils::ReversePos("abcab", "abc", 5), 1);  // "ab" at 4 is not the whole sub
  EXPECT_EQ(utils::ReversePos("abcabc", "bc", 99), 5);
  EXPECT_EQ(utils::ReversePos("abc", "abcd", 0), 0);
  // A start of 99 is read as the end; a negative start, an empty sub or a sub longer than the text
  // gives 0.
  EXPECT_EQ(utils::ReversePos("abc", "a", -1), 0);
  EXPECT_EQ(utils::ReversePos("abc", "", 0), 0);
}

TEST(TextSearch, NextDollarNameWalksPlaceholders) {
  struct Case {
    const char* text;
    int64_t start;
    bool found;
    const char* name;
    int64_t position;
  };
  // Traced for "$A$$B$" from 2: the first '$' from there is at 3 and the next at 4, so the name is
  // empty and the position is 3.
  const Case cases[] = {
      {"a $X$ b", 1, true, "X", 3}, {"$A$$B$", 4, true, "B", 4},
      {"$A$$B$", 2, true, "", 3},  // the closing "$" of A opens the next pair
      {"$$", 1, true, "", 1},       {"a $X", 1, false, "", 3},  // a single "$": position set to it
      {"abc", 1, false, "", 0},     {"a$b$", 5, false, "", 0},
      {"$x$", 0, true, "x", 1},
  };
  for (const Case& c : cases) {
    // Starting with "stale" shows that name is overwritten in every case, including when nothing
    // is found.
    std::string name = "stale";
    int64_t position = c.start;
    EXPECT_EQ(utils::NextDollarName(c.text, name, position), c.found) << c.text;
    EXPECT_EQ(name, c.name) << c.text;
    EXPECT_EQ(position, c.position) << c.text;
  }
}

TEST(TextSearch, CountChar) {
  // Adjacent marks count one by one, so "||" adds 2.
  EXPECT_EQ(utils::CountChar("a|b||c", '|'), 3u);
  EXPECT_EQ(utils::CountChar("", '|'), 0u);
}

}  // namespace
