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

// The hash folds exactly the letters a to z of an ASCII text, at every byte of a word and of
// the last short one; any other byte, a zero byte at the end and a non-ASCII letter's case
// (through UpperCase) are told apart or folded as SameText does.
TEST(TextIndex, HashFoldsLetterCaseOnly) {
  const std::string base = "0123456789abcdefghi";  // words of eight bytes and a short one
  for (int a = 1; a < 128; ++a) {
    for (int b = 1; b < 128; ++b) {
      std::string x = base, y = base;
      const size_t at = static_cast<size_t>(a + b) % base.size();
      x[at] = static_cast<char>(a);
      y[at] = static_cast<char>(b);
      ASSERT_EQ(utils::HashIgnoringCase(x) == utils::HashIgnoringCase(y), utils::SameText(x, y))
          << a << " " << b << " at " << at;
    }
  }
  for (size_t length = 0; length <= 17; ++length) {
    const std::string text = base.substr(0, length);
    EXPECT_NE(utils::HashIgnoringCase(text), utils::HashIgnoringCase(text + '\0')) << length;
    EXPECT_EQ(utils::HashIgnoringCase(text), utils::HashUpperCase(utils::UpperCase(text)));
  }
  EXPECT_EQ(utils::HashIgnoringCase("grüße, ärger"), utils::HashIgnoringCase("GRÜßE, Ärger"));
  EXPECT_EQ(utils::HashIgnoringCase("grüße, ärger"), utils::HashUpperCase("GRÜßE, ÄRGER"));
  EXPECT_NE(utils::HashIgnoringCase("grüße"), utils::HashIgnoringCase("grüsse"));
}

// The table grows as texts are added, or is sized beforehand (for all of them, too few, or
// again halfway); every text stays findable at its first position.
TEST(TextIndex, KeepsEveryPositionWhileItGrows) {
  std::vector<std::string> texts;
  for (int i = 0; i < 50000; ++i) texts.push_back("L" + std::to_string(i % 20000));
  const auto textAt = [&](std::uint32_t position) { return std::string_view(texts[position]); };
  for (const size_t reserved : {size_t{0}, size_t{20000}, size_t{5000}}) {
    SCOPED_TRACE(reserved);
    utils::TextIndex index;
    index.Reserve(reserved);
    size_t added = 0;
    for (std::uint32_t i = 0; i < texts.size(); ++i) {
      if (i == 10000) index.Reserve(40000);
      added += index.Add(i, textAt) ? 1 : 0;
    }
    EXPECT_EQ(added, 20000u);
    for (std::uint32_t i = 0; i < 20000; ++i)
      ASSERT_EQ(index.Find("l" + std::to_string(i), textAt), i);
  }
}

}  // namespace

namespace {

// A list that loses entries in its middle, as the variable store does: the index takes out the
// lost position and moves the later ones down, and every text left is found where it now is.
TEST(TextIndex, FollowsAListThatLosesEntries) {
  std::vector<std::string> texts;
  for (int i = 0; i < 3000; ++i) texts.push_back("V" + std::to_string(i));
  const auto textAt = [&](std::uint32_t position) { return std::string_view(texts[position]); };
  utils::TextIndex index;
  for (std::uint32_t i = 0; i < texts.size(); ++i) ASSERT_TRUE(index.Add(i, textAt));

  for (const size_t lost : {size_t{0}, size_t{1500}, size_t{2997}, size_t{700}, size_t{700}}) {
    SCOPED_TRACE(texts[lost]);
    const std::string gone = texts[lost];
    index.Remove(texts[lost], static_cast<std::uint32_t>(lost));
    texts.erase(texts.begin() + static_cast<std::ptrdiff_t>(lost));
    for (size_t i = lost; i < texts.size(); ++i)
      index.Move(texts[i], static_cast<std::uint32_t>(i + 1), static_cast<std::uint32_t>(i));
    EXPECT_EQ(index.Find(gone, textAt), utils::TextIndex::kNone);
    for (std::uint32_t i = 0; i < texts.size(); ++i) ASSERT_EQ(index.Find(texts[i], textAt), i);
  }
  texts.push_back("v0");  // the name that went first can come back
  EXPECT_TRUE(index.Add(static_cast<std::uint32_t>(texts.size() - 1), textAt));
  EXPECT_EQ(index.Find("V0", textAt), texts.size() - 1);
}

}  // namespace
