#include "utils/text_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "utils/errors.h"

namespace {

TEST(TextList, KeepsEveryEntryAsWrittenAndInOrder) {
  const std::vector<std::string> texts = {
      "Set Variable", "", std::string("a\0b", 3), "", "über", std::string(300, 'x'), ""};
  utils::TextList list;
  for (const auto& text : texts) list.push_back(text);
  ASSERT_EQ(list.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(list[i], texts[i]) << i;
  EXPECT_EQ(list, texts);
  EXPECT_EQ(list.ToStrings(), texts);
  EXPECT_EQ(list.back(), "");
  EXPECT_EQ(utils::TextList(texts), list);

  // The iterators serve the standard algorithms.
  EXPECT_EQ(std::find(list.begin(), list.end(), "über") - list.begin(), 4);
  EXPECT_EQ(std::count(list.begin(), list.end(), ""), 3);
  std::vector<std::string> copied(list.begin(), list.end());
  EXPECT_EQ(copied, texts);

  // Entries stay right when the block grows under them.
  list.shrink_to_fit();
  for (int i = 0; i < 10000; ++i) list.push_back(std::to_string(i));
  EXPECT_EQ(list[2], std::string_view("a\0b", 3));
  EXPECT_EQ(list[texts.size() + 9999], "9999");

  list.clear();
  EXPECT_TRUE(list.empty());
  EXPECT_NE(list, texts);
}

TEST(TextList, ReadingBeyondTheEndIsAnIndexError) {
  const utils::TextList list{"one", "two"};
  EXPECT_EQ(list.at(1), "two");
  try {
    static_cast<void>(list.at(2));
    ADD_FAILURE() << "no error";
  } catch (const utils::RuntimeError& error) {
    EXPECT_STREQ(error.what(), "List index (2) out of bounds");
  }
  EXPECT_THROW(static_cast<void>(utils::TextList().at(0)), utils::RuntimeError);
}

}  // namespace
