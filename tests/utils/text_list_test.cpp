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

// Short entries are copied in place in overlapping moves: every length up to well past them
// keeps its own bytes and leaves its neighbours alone.
TEST(TextList, EntriesOfEveryShortLengthKeepTheirBytes) {
  std::vector<std::string> texts;
  for (size_t length = 0; length <= 40; ++length) {
    std::string text;
    for (size_t i = 0; i < length; ++i) text += static_cast<char>('A' + (length + i) % 26);
    texts.push_back(text);
    texts.push_back(std::string(length, '#'));
  }
  utils::TextList list;
  for (const auto& text : texts) list.push_back(text);
  EXPECT_EQ(list, texts);
}

// A copy owns its own block; a moved-from list is empty and usable again; a list of all empty
// entries holds no text at all.
TEST(TextList, CopiesAndMovesKeepTheirOwnEntries) {
  utils::TextList list;
  list.reserve(3, 0);
  for (int i = 0; i < 3; ++i) list.push_back("");
  EXPECT_EQ(list, (std::vector<std::string>{"", "", ""}));
  for (int i = 0; i < 1000; ++i) list.push_back("entry " + std::to_string(i));

  utils::TextList copy = list;
  copy.push_back("only in the copy");
  EXPECT_EQ(list.size(), 1003u);
  EXPECT_EQ(copy.size(), 1004u);
  EXPECT_EQ(copy[1002], list[1002]);

  utils::TextList moved = std::move(copy);
  EXPECT_EQ(moved.back(), "only in the copy");
  EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): the state is defined
  copy.push_back("again");
  EXPECT_EQ(copy, (std::vector<std::string>{"again"}));
  copy = list;
  EXPECT_EQ(copy, list);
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
