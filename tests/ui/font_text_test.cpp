/*
 * Checks the round trip between Font and its one-line text. FontToText writes the quoted name, the
 * size, the set styles in the order Bold, Italic, Underline, Strikeout, and the colour in
 * brackets. TextToFont must read this back, accept style names in any case, and reject malformed
 * text without changing the target.
 */
#include "ui/font_text.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(FontText, WritesTheSetStylesInFixedOrder) {
  // The fields in order are name, size, bold, italic, underline, strikeout and colour, as the
  // expected text shows.
  Font font{"DejaVu Sans", 10, true, false, true, false, "clWindowText"};
  EXPECT_EQ(FontToText(font), "\"DejaVu Sans\", 10, [Bold|Underline], [clWindowText]");
  EXPECT_EQ(FontToText(Font{"A", -12, false, false, false, false, "$00FF00"}),
            "\"A\", -12, [], [$00FF00]");
  EXPECT_EQ(FontToText(Font{"A", 8, true, true, true, true, "clRed"}),
            "\"A\", 8, [Bold|Italic|Underline|Strikeout], [clRed]");
}

TEST(FontText, RoundTripsAlsoAwkwardNames) {
  // Commas, quotes and brackets in a name, an empty name and colour, and non-ASCII text must all
  // survive the round trip.
  const Font fonts[] = {
      {"Helvetica", 12, false, false, false, false, "clDefault"},
      {"Odd, \"quoted\", [name]", 9, false, true, false, true, "clBlue"},
      {"", 0, true, false, false, false, ""},
      {"Ünïcode Sans", -11, true, true, true, true, "$000080FF"},
  };
  for (const Font& font : fonts) {
    Font read;
    ASSERT_TRUE(TextToFont(FontToText(font), read)) << FontToText(font);
    EXPECT_EQ(read, font) << FontToText(font);
    Font copied;
    CopyFontViaText(font, copied);
    EXPECT_EQ(copied, font);
  }
}

TEST(FontText, ReadsStyleNamesIgnoringCase) {
  Font font;
  ASSERT_TRUE(TextToFont("\"X\", 7, [italic|BOLD], [clRed]", font));
  EXPECT_TRUE(font.bold);
  EXPECT_TRUE(font.italic);
  EXPECT_FALSE(font.underline);
}

TEST(FontText, OtherTextsLeaveTheFontAsItIs) {
  const char* texts[] = {
      "",
      "Arial, 10, [], [clRed]",           // name not quoted
      "\"Arial\", ten, [], [clRed]",      // size not a number
      "\"Arial\", 10, [Heavy], [clRed]",  // unknown style
      "\"Arial\", 10, [Bold|], [clRed]",  // empty style
      "\"Arial\", 10, [], clRed",         // colour not bracketed
      "\"Arial\", 10, [clRed]",           // styles missing
      "\"Arial\", 10 , [], [clRed]",      // blank after the size
  };
  // Non-default values, so a partial write by a failed parse would show in the comparison.
  const Font original{"Keep", 3, true, false, false, false, "clKeep"};
  for (const char* text : texts) {
    Font font = original;
    EXPECT_FALSE(TextToFont(text, font)) << text;
    EXPECT_EQ(font, original) << text;
  }
}

}  // namespace
}  // namespace ui
