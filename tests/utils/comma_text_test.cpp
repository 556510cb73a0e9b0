/*
 * Checks the comma text format both ways. ToCommaText joins items with commas and quotes only the
 * items that need it, doubling any inner quote. FromCommaText reads that form back, plus looser
 * hand-written forms. Every list survives a round trip.
 */
#include "utils/comma_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAreArray;

// Blanks, commas, quotes, tabs and empty items force quotes, while other signs such as '=' do not.
// Each case is also read back to its items.
TEST(CommaText, QuotesOnlyItemsThatNeedIt) {
  const struct {
    std::vector<std::string> items;
    std::string text;
  } cases[] = {
      {{}, ""},
      {{"a", "b"}, "a,b"},
      {{"two words"}, "\"two words\""},
      {{"a,b"}, "\"a,b\""},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {{"\""}, "\"\"\"\""},
      {{""}, "\"\""},
      {{"", "x", ""}, "\"\",x,\"\""},
      {{"tab\there"}, "\"tab\there\""},
      {{"NAME=value"}, "NAME=value"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utils::ToCommaText(c.items), c.text);
    EXPECT_THAT(utils::FromCommaText(c.text), ElementsAreArray(c.items)) << c.text;
  }
}

// Line breaks, leading and trailing blanks and lone quotes all come back exactly.
TEST(CommaText, RoundTripsEveryList) {
  const std::vector<std::vector<std::string>> lists = {
      {},
      {""},
      {"", ""},
      {"For Each", "While"},
      {"a,b", "\"quoted\"", "\"", ",", "line\nbreak", "  blanks  ", "x\"y"},
  };
  for (const auto& list : lists)
    EXPECT_THAT(utils::FromCommaText(utils::ToCommaText(list)), ElementsAreArray(list));
}

// Blanks split unquoted items and are dropped around commas. A trailing comma adds an empty item,
// an unclosed quote runs to the end, and text after a closing quote is dropped up to the next
// comma.
TEST(CommaText, ReadsHandWrittenForms) {
  const struct {
    std::string text;
    std::vector<std::string> items;
  } cases[] = {
      {"  ", {}},
      {"a b", {"a", "b"}},  // a blank separates unquoted items
      {" a , b ", {"a", "b"}},
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a", ""}},
      {"\"open", {"open"}},  // an unterminated quote runs to the end
      {"\"a\"x,b", {"a", "b"}},
  };
  for (const auto& c : cases)
    EXPECT_THAT(utils::FromCommaText(c.text), ElementsAreArray(c.items)) << c.text;
}

}  // namespace
