/*
 * Checks the codec that swaps line endings for a "$NEWLINE$" placeholder and back. It also checks
 * the quick test that says when decoding can be skipped, and the platform's line-break constants.
 * EncodeLineBreaks is driven by a table of inputs and expected outputs. DecodeLineBreaks is
 * checked alone and on EncodeLineBreaks's result, which shows that the pair turns CR LF into LF.
 */
#include "utils/line_breaks.h"

#include <gtest/gtest.h>

namespace {

TEST(LineBreaks, EncodeTurnsEveryLineEndIntoThePlaceholder) {
  struct Case {
    const char* text;
    const char* encoded;
  };
  // From the table: CR LF counts as one ending, so "x\r\r\ny" keeps its first CR. At the end of
  // the text, two endings become one placeholder and three become two.
  const Case cases[] = {
      {"a\nb", "a$NEWLINE$b"},
      {"a\r\nb", "a$NEWLINE$b"},
      {"a\rb", "a\rb"},  // a lone CR stays
      {"a\xE2\x80\xA8"
       "b",
       "a$NEWLINE$b"},
      {"x\r\r\ny", "x\r$NEWLINE$y"},
      {"a\n", "a$NEWLINE$"},
      {"a\n\n", "a$NEWLINE$"},  // a doubled ending shrinks once
      {"a\n\n\n", "a$NEWLINE$$NEWLINE$"},
      {"a\r\n\r\n", "a$NEWLINE$"},
      {"a$newline$\n", "a$NEWLINE$"},  // the ending is found in any letter case
      {"\n\nb", "$NEWLINE$$NEWLINE$b"},
      {"", ""},
      {"plain", "plain"},
  };
  for (const Case& c : cases) EXPECT_EQ(utils::EncodeLineBreaks(c.text), c.encoded) << c.text;
}

TEST(LineBreaks, DecodeReplacesThePlaceholderInAnyCase) {
  EXPECT_EQ(utils::DecodeLineBreaks("a$newline$b"), "a\nb");
  EXPECT_EQ(utils::DecodeLineBreaks("$NEWLINE$$NewLine$x"), "\n\nx");
  EXPECT_EQ(utils::DecodeLineBreaks("$NEWLINE"), "$NEWLINE");
  EXPECT_EQ(utils::DecodeLineBreaks("$$NEWLINE$$"), "$\n$");  // a "$" that opens nothing
  EXPECT_EQ(utils::DecodeLineBreaks("a$NEWLıNE$b"), "a\nb");  // dotless i upper-cases to I
  EXPECT_EQ(utils::DecodeLineBreaks("no placeholder"), "no placeholder");
  // A round trip is not the identity: "\r\n" comes back as "\n".
  EXPECT_EQ(utils::DecodeLineBreaks(utils::EncodeLineBreaks("one\ntwo\r\nthree")),
            "one\ntwo\nthree");
}

TEST(LineBreaks, OnlyTextsThatDecodeDifferentlyMayHoldALineBreak) {
  // The table shows that a text beyond ASCII that also holds a "$" is answered true even without a
  // placeholder, while "é" alone is answered false.
  const struct {
    const char* text;
    bool may;
  } cases[] = {
      {"", false},          {"plain", false},      {"item $COUNTER$ of", false},
      {"$NEWLINE", false},  {"a$newline$b", true}, {"$$NEWLINE$$", true},
      {"x$NewLine$", true}, {"a$NEWLıNE$b", true},  // beyond ASCII: always decoded
      {"$NEWLINE$", true},  {"$COUNTER$ é", true}, {"é", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utils::MayHoldEncodedLineBreak(c.text), c.may) << c.text;
    // Only a false answer promises something: such a text must decode to itself.
    if (!c.may) {
      EXPECT_EQ(utils::DecodeLineBreaks(c.text), c.text);
    }
  }
}

// The line break is one LF byte, and NormalizeLineBreaks leaves a lone CR as it is.
TEST(LineBreaks, TheLineBreakIsLf) {
  EXPECT_EQ(utils::LineBreak(), "\n");
  EXPECT_EQ(utils::LineBreakLength(), 1u);
  EXPECT_EQ(utils::NormalizeLineBreaks("a\nb\rc"), "a\nb\rc");
}

}  // namespace
