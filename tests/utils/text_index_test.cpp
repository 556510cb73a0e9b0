#include "utils/text_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TextIndex, FindsTheFirstTextOfEachKindIgnoringCase) {
  const std::vector<std::string> texts = {"Label", "über", "LABEL", "ÜBER", "other", "", "label"};
  const auto textAt = [&](std::uint32_t position) { return std::string_view(texts[position]); };
  utils::TextIndex index;
  std::vector<bool> added;
  for (std::uint32_t i = 0; i < texts.size(); ++i) added.push_back(index.Add(i, textAt));
  EXPECT_EQ(added, (std::vector<bool>{true, true, false, false, true, true, false}));

  struct Case {
    const char* key;
    std::uint32_t position;
  };
  for (const Case& c :
       {Case{"label", 0}, Case{"LaBeL", 0}, Case{"Über", 1}, Case{"OTHER", 4}, Case{"", 5},
        Case{"labels", utils::TextIndex::kNone}, Case{"ober", utils::TextIndex::kNone}})
    EXPECT_EQ(index.Find(c.key, textAt), c.position) << c.key;

  index.Clear();
  EXPECT_EQ(index.Find("label", textAt), utils::TextIndex::kNone);
  EXPECT_EQ(utils::TextIndex().Find("x", textAt), utils::TextIndex::kNone);
}

// The table grows as texts are added; every text stays findable at its first position.
TEST(TextIndex, KeepsEveryPositionWhileItGrows) {
  std::vector<std::string> texts;
  for (int i = 0; i < 50000; ++i) texts.push_back("L" + std::to_string(i % 20000));
  const auto textAt = [&](std::uint32_t position) { return std::string_view(texts[position]); };
  utils::TextIndex index;
  size_t added = 0;
  for (std::uint32_t i = 0; i < texts.size(); ++i) added += index.Add(i, textAt) ? 1 : 0;
  EXPECT_EQ(added, 20000u);
  for (std::uint32_t i = 0; i < 20000; ++i)
    ASSERT_EQ(index.Find("l" + std::to_string(i), textAt), i);
}

}  // namespace
