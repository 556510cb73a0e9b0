#include "utils/text_case.h"

#include <gtest/gtest.h>

namespace {

using utils::TextMatch;

TEST(TextCase, MapsNonAsciiLettersOneToOne) {
  EXPECT_EQ(utils::UpperCase("café crème"), "CAFÉ CRÈME");
  EXPECT_EQ(utils::LowerCase("ÉCOLE Ünd ΑΒΓ"), "école ünd αβγ");
  EXPECT_EQ(utils::UpperCase("straße"), "STRAßE");  // simple mapping: no expansion to "SS"
  EXPECT_EQ(utils::UpperCase("ı i"), "I I");        // Turkish dotless i
  EXPECT_EQ(utils::LowerCase("İ"), "i");
  EXPECT_EQ(utils::UpperCase("ⱥ"), "Ⱥ");  // three bytes become two
}

TEST(TextCase, KeepsInvalidUtf8BytesAsTheyAre) {
  const std::string bad =
      "a\xFF"
      "b\xC3"
      "c\x80\xC0\xAF\xED\xA0\x80z\xE2\x82";
  EXPECT_EQ(utils::UpperCase(bad),
            "A\xFF"
            "B\xC3"
            "C\x80\xC0\xAF\xED\xA0\x80Z\xE2\x82");
  EXPECT_EQ(utils::LowerCase(utils::UpperCase(bad)), bad);
  EXPECT_TRUE(utils::SameText("x\xFF", "X\xFF"));
  EXPECT_FALSE(utils::SameText("\xFF", "\xFE"));
  EXPECT_FALSE(utils::SameText("\xC3", "\xC3\xA9"));
  EXPECT_EQ(utils::FindIgnoreCase("\xC3\xC3\xA9", "É"), 1u);
}

// Texts are read a word at a time: a byte beyond ASCII is seen wherever it stands, for every
// length around the word sizes.
TEST(TextCase, AsciiTestSeesEveryByte) {
  for (size_t size = 0; size <= 19; ++size) {
    const std::string ascii(size, 'a');
    EXPECT_TRUE(utils::IsAsciiText(ascii)) << size;
    for (size_t at = 0; at < size; ++at) {
      std::string text = ascii;
      text[at] = '\x80';
      EXPECT_FALSE(utils::IsAsciiText(text)) << size << " " << at;
      // A view that ends before the byte does not see it.
      EXPECT_TRUE(utils::IsAsciiText(std::string_view(text).substr(0, at))) << size << " " << at;
    }
  }
}

TEST(TextCase, SameTextComparesUpperCaseForms) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"Setup", "SETUP", true}, {"été", "ÉTÉ", true}, {"ß", "SS", false},
      {"ı", "I", true},         {"ſ", "s", true},     {"ab", "abc", false},
      {"", "", true},           {"é", "e", false},    {"ⱥ", "Ⱥ", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utils::SameText(c.a, c.b), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(utils::SameText(c.b, c.a), c.same) << c.b << " / " << c.a;
  }
}

TEST(TextCase, SearchReportsBytePositionsOfTheOriginalText) {
  struct Case {
    const char* text;
    const char* needle;
    size_t start;
    size_t position;
    size_t length;
  };
  const Case cases[] = {
      {"xxÉcole", "école", 0, 2, 6},
      {"ſſabc", "ABC", 0, 4, 3},  // "ſ" (2 bytes) upper-cases to "S" (1 byte)
      {"aıb", "IB", 0, 1, 3},
      {"Ⱥxⱥ", "ⱥ", 0, 0, 2},
      {"Ⱥxⱥ", "ⱥ", 1, 3, 3},
      {"abc", "C", 0, 2, 1},
      {"abc", "d", 0, std::string::npos, 0},
      {"abc", "", 1, 1, 0},
      {"abc", "a", 4, std::string::npos, 0},
      // Needles that begin with a sign are looked for where the sign stands.
      {"é\xE2#ſ# #s#", "#S#", 0, 3, 4},  // after a bad byte; "ſ" matches "S"
      {"#a#b#A#", "#A#", 1, 4, 3},
      {"é#ÉCOLE#", "#école#", 0, 2, 8},
      {"#A#", "#A#", 1, std::string::npos, 0},
      {"$a$", "$A$", 0, 0, 3},
  };
  for (const Case& c : cases) {
    const TextMatch m = utils::FindMatchIgnoreCase(c.text, c.needle, c.start);
    EXPECT_EQ(m.position, c.position) << c.text << " / " << c.needle;
    if (m.found()) {
      EXPECT_EQ(m.length, c.length) << c.text << " / " << c.needle;
    }
    EXPECT_EQ(utils::FindIgnoreCase(c.text, c.needle, c.start), c.position);
  }
}

TEST(TextCase, LastMatchAndSuffixUseOriginalBytes) {
  const TextMatch last = utils::FindLastMatchIgnoreCase("éaÉaé", "É");
  EXPECT_EQ(last.position, 6u);
  EXPECT_EQ(last.length, 2u);
  EXPECT_EQ(utils::FindLastMatchIgnoreCase("éaÉaé", "É", 5).position, 3u);
  EXPECT_FALSE(utils::FindLastMatchIgnoreCase("éaÉaé", "x").found());

  EXPECT_EQ(utils::SuffixLengthIgnoreCase("Straſſe", "SSE"), 5u);
  EXPECT_TRUE(utils::EndsWithIgnoreCase("Straſſe", "sse"));
  EXPECT_FALSE(utils::EndsWithIgnoreCase("Straſſe", "xsse"));
  EXPECT_TRUE(utils::StartsWithIgnoreCase("ſtart", "ST"));
  EXPECT_FALSE(utils::StartsWithIgnoreCase("ſ", "ST"));
}

TEST(TextCase, ReplaceAdvancesByTheMatchedBytes) {
  EXPECT_EQ(utils::ReplaceAllIgnoreCase("ıı and II and iı", "ii", "x"), "x and x and x");
  EXPECT_EQ(utils::ReplaceAllIgnoreCase("Été été", "ÉTÉ", "summer"), "summer summer");
  EXPECT_EQ(utils::ReplaceAllIgnoreCase("aAa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(utils::ReplaceAll("aAa", "a", "b"), "bAb");
}

// The bound is on the whole result, exactly: one byte over is refused, shrinking is always fine.
TEST(TextCase, BoundedReplaceRefusesResultsLongerThanTheBound) {
  EXPECT_EQ(utils::ReplaceAllWithin("a-a", "a", "xyz", 7), "xyz-xyz");
  EXPECT_EQ(utils::ReplaceAllWithin("a-a", "a", "xyz", 6), std::nullopt);
  EXPECT_EQ(utils::ReplaceAllIgnoreCaseWithin("A-a", "a", "xyz", 7), "xyz-xyz");
  EXPECT_EQ(utils::ReplaceAllIgnoreCaseWithin("A-a", "a", "xyz", 6), std::nullopt);
  EXPECT_EQ(utils::ReplaceAllWithin("aaaa", "aa", "", 3), "");
  EXPECT_EQ(utils::ReplaceAllWithin("abc", "x", "yy", 2), std::nullopt);  // already too long
}

}  // namespace
