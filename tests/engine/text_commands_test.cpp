/*
 * Checks the text commands run through ScriptHarness (Format String, Replace String, Parse String,
 * string length and position, Convert Case, Generate GUID and Localization Variable) and calls
 * engine::FormatWithValues directly for the size bounds. Each test runs tab-separated script lines
 * and compares the variables they write; a target given as $NAME$ writes NAME. UTF-8 text is
 * counted in bytes, and case-insensitive matching also pairs characters whose case forms differ in
 * byte length.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/commands/format_string.h"
#include "engine/script_harness.h"
#include "utils/errors.h"

namespace {

using testing_support::ScriptHarness;

TEST(FormatStringCommandTest, ReplacesNumberedPlaceholdersByValueLines) {
  ScriptHarness harness;
  // Values are the lines of the last field after $NEWLINE$ is decoded: a and b fill {0} and {1}, a
  // missing value leaves {1} as written, and in CHAINED {0} becomes {1}, which the second value
  // then fills.
  harness.Run({"Set Variable\tFIRST\ta", "Format String\tTWO\t{0}-{1}-{0}\t$FIRST$$NEWLINE$b",
               "Format String\t$ONE$\t{0}-{1}\ta",
               "Format String\tEMPTYLINES\t[{0}|{1}|{2}]\tx$NEWLINE$$NEWLINE$z$NEWLINE$",
               "Format String\tCHAINED\t{0}\t{1}$NEWLINE$second"});
  EXPECT_EQ(harness.Var("TWO"), "a-b-a");
  EXPECT_EQ(harness.Var("ONE"), "a-{1}");
  EXPECT_EQ(harness.Var("EMPTYLINES"), "[x||z]");  // the empty last line is dropped
  EXPECT_EQ(harness.Var("CHAINED"), "second");     // a value's later placeholder is filled too
}

// Millions of (empty) values: the work stops once nothing can be replaced any more, and a long
// text that keeps a "{" stops with an error instead of scanning it once per value.
TEST(FormatStringCommandTest, ManyValuesOnALongTextStayBounded) {
  const std::string lineFeeds(8u << 20, '\n');
  // 8u << 20 is 8388608 line feeds, each ending one more empty value after a and b.
  EXPECT_EQ(engine::FormatWithValues("{0}-{1}", "a\nb" + lineFeeds), "a-b");
  EXPECT_THROW(engine::FormatWithValues("{x}" + std::string(4u << 20, 'y'), lineFeeds),
               utils::RuntimeError);
}

TEST(ReplaceStringCommandTest, FirstOrAllWithOrWithoutCase) {
  ScriptHarness harness;
  harness.Unchecked();  // the check refuses the undefined NEW before the run
  harness.Run({
      "Set Variable\tA\tÄpfel und äpfel und ÄPFEL",
      "Set Variable\tB\t$A$",
      "Set Variable\tC\t$A$",
      "Set Variable\tD\t$A$",
      "Replace String\tA\täpfel\tBirnen\tFALSE\tFALSE",
      "Replace String\t$B$\täpfel\tBirnen\tTRUE\tFALSE",
      "Replace String\tC\täpfel\tBirnen\tTRUE\tTRUE",
      "Replace String\tD\t\tBirnen\tTRUE\tTRUE",
      // Case forms of different byte length: the original text is cut at the right places.
      "Set Variable\tE\tıx-ıX-end",
      "Replace String\tE\tIX\t#\tTRUE\tTRUE",
      "Set Variable\tF\tline one$NEWLINE$line two",
      "Replace String\tF\t$NEWLINE$\t / \tFALSE\tTRUE",
      "Replace String\tNEW\tx\ty\tFALSE\tFALSE",
  });
  EXPECT_EQ(harness.Var("A"), "Äpfel und Birnen und ÄPFEL");
  EXPECT_EQ(harness.Var("B"), "Birnen und äpfel und ÄPFEL");
  EXPECT_EQ(harness.Var("C"), "Birnen und Birnen und Birnen");
  EXPECT_EQ(harness.Var("D"), "Äpfel und äpfel und ÄPFEL");
  EXPECT_EQ(harness.Var("E"), "#-#-end");
  EXPECT_EQ(harness.Var("F"), "line one / line two");
  // Replacing in an undefined variable creates it with an empty value.
  EXPECT_TRUE(harness.Exists("NEW"));
  EXPECT_EQ(harness.Var("NEW"), "");
}

// The run returns 11 at the bad field, leaves A as it was and never reaches AFTER.
TEST(ReplaceStringCommandTest, TruthFieldThatIsNoTruthValueEndsTheScript) {
  ScriptHarness harness;
  EXPECT_EQ(harness.Run({"Set Variable\tA\tabc", "Replace String\tA\tb\tx\tmaybe\tFALSE",
                         "Set Variable\tAFTER\tyes"}),
            11);
  EXPECT_EQ(harness.Var("A"), "abc");
  EXPECT_FALSE(harness.Exists("AFTER"));
}

// first and second are the expected values of the two result variables.
struct ParseCase {
  std::string text, pattern, mode, trim, ignoreCase, first, second;
};

TEST(ParseStringCommandTest, AllModesWithTrimAndCaseOnUtf8Text) {
  // Mode 0 splits at the first match and mode 1 at the last; mode 2 keeps the given byte count at
  // the front and mode 3 at the back, clamping counts past either end. A count that is no number,
  // or a mode such as 4 or -1, leaves both parts empty. Without a match, mode 0 puts the whole
  // text first and mode 1 puts it second.
  const std::vector<ParseCase> cases = {
      {"key=value", "=", "0", "FALSE", "FALSE", "key", "value"},
      {"key=value", ":", "0", "FALSE", "FALSE", "key=value", ""},
      {"a=b=c", "=", "0", "FALSE", "FALSE", "a", "b=c"},
      {"Grüße ÜBER Straße über x", "über", "0", "FALSE", "TRUE", "Grüße ", " Straße über x"},
      {"Grüße ÜBER Straße über x", "über", "0", "FALSE", "FALSE", "Grüße ÜBER Straße ", " x"},
      {"ıx-rest", "IX", "0", "FALSE", "TRUE", "", "-rest"},
      {" key = value ", "=", "0", "TRUE", "FALSE", "key", "value"},
      {"a=b=c", "=", "1", "FALSE", "FALSE", "a=b", "c"},
      {"a=b=c", ":", "1", "FALSE", "FALSE", "", "a=b=c"},
      {"/Ordner/Ärger/DATEI.txt", "ärger/", "1", "FALSE", "TRUE", "/Ordner/", "DATEI.txt"},
      {"abcdef", "2", "2", "FALSE", "FALSE", "ab", "cdef"},
      {"abcdef", "0", "2", "FALSE", "FALSE", "", "abcdef"},
      {"abcdef", "-3", "2", "FALSE", "FALSE", "", "abcdef"},
      {"abcdef", "9", "2", "FALSE", "FALSE", "abcdef", ""},
      {"éa", "2", "2", "FALSE", "FALSE", "é", "a"},  // counts bytes
      {"ab  cd", "3", "2", "TRUE", "FALSE", "ab", "cd"},
      {"abcdef", "two", "2", "FALSE", "FALSE", "", ""},
      {"abcdef", "2", "3", "FALSE", "FALSE", "abcd", "ef"},
      {"abcdef", "6", "3", "FALSE", "FALSE", "", "abcdef"},
      {"abcdef", "7", "3", "FALSE", "FALSE", "", "abcdef"},
      {"abcdef", "0", "3", "FALSE", "FALSE", "abcdef", ""},
      {"abcdef", "-9223372036854775808", "3", "FALSE", "FALSE", "abcdef", ""},
      {"abcdef", "x", "3", "FALSE", "FALSE", "", ""},
      {"a.b", ".", "4", "FALSE", "FALSE", "", ""},
      {"a.b", ".", "-1", "FALSE", "FALSE", "", ""},
  };
  std::vector<std::string> lines;
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    const std::string n = std::to_string(i);
    // Field order is text, pattern, first name, second name, mode, trim, ignore case; results go
    // to F<i> and S<i>.
    lines.push_back("Parse String\t" + c.text + "\t" + c.pattern + "\tF" + n + "\tS" + n + "\t" +
                    c.mode + "\t" + c.trim + "\t" + c.ignoreCase);
  }
  ScriptHarness harness;
  ASSERT_EQ(harness.Run(lines), 0);
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    const std::string n = std::to_string(i);
    EXPECT_EQ(harness.Var("F" + n), c.first) << i << ": " << c.text << " / " << c.pattern;
    EXPECT_EQ(harness.Var("S" + n), c.second) << i << ": " << c.text << " / " << c.pattern;
  }
}

TEST(ParseStringCommandTest, CleansBothTextsAndSkipsEmptyNames) {
  ScriptHarness harness;
  // DIR ends in a slash, so the text becomes /base//sub//file and is cleaned before the split at
  // the last slash; an empty result name is skipped, not written.
  harness.Run({"Set Variable\tDIR\t/base/",
               "Parse String\t$DIR$/sub//file\t/\t\tREST\t1\tFALSE\tFALSE",
               "Parse String\tx|y\t|\tONLYFIRST\t\t0\tFALSE\tFALSE"});
  EXPECT_EQ(harness.Var("REST"), "file");
  EXPECT_EQ(harness.Var("ONLYFIRST"), "x");
}

TEST(StringLengthAndPositionCommandTest, CountBytesOfUtf8) {
  ScriptHarness harness;
  // Lengths and positions count bytes, so café has 5; positions start at 1, and 0 means no match
  // or an empty search text. In DOTLESS the x follows the 2-byte ı and the 1-byte I, so it is at
  // byte 4.
  harness.Run({
      "Set Variable\tWORD\tcafé",
      "Get String Length\t$WORD$\t$LEN$",
      "Get String Length\t\tEMPTY",
      "Get String Position\tPOS\té\t$WORD$\tFALSE",
      "Get String Position\tUPPER\tÉ\tcafé café\tTRUE",
      "Get String Position\tEXACT\tÉ\tcafé\tFALSE",
      "Get String Position\tDOTLESS\tx\tıIx\tTRUE",
      "Get String Position\tNONE\t\tabc\tFALSE",
  });
  EXPECT_EQ(harness.Var("LEN"), "5");
  EXPECT_EQ(harness.Var("EMPTY"), "0");
  EXPECT_EQ(harness.Var("POS"), "4");
  EXPECT_EQ(harness.Var("UPPER"), "4");
  EXPECT_EQ(harness.Var("EXACT"), "0");
  EXPECT_EQ(harness.Var("DOTLESS"), "4");  // a position in the text as given
  EXPECT_EQ(harness.Var("NONE"), "0");
}

TEST(ConvertCaseCommandTest, UpperAndLowerCaseOfUtf8Text) {
  ScriptHarness harness;
  // Upper case keeps ß as it is, as the expected value shows.
  harness.Run({"Set Variable\tU\tStraße über//Öl", "Set Variable\tL\tÄRGER Über",
               "Convert Case\tU\tTRUE", "Convert Case\tL\tFALSE"});
  EXPECT_EQ(harness.Var("U"), "STRAßE ÜBER/ÖL");  // cleaned: "//" made "/"
  EXPECT_EQ(harness.Var("L"), "ärger über");
}

TEST(GenerateGuidCommandTest, WritesANewGuidEachTime) {
  ScriptHarness harness;
  harness.Run({"Generate GUID\t$FIRST$", "Generate GUID\tSECOND"});
  // Braces around upper-case hex groups of 8, 4, 4, 4 and 12 digits.
  const std::regex form(R"(\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\})");
  EXPECT_TRUE(std::regex_match(harness.Var("FIRST"), form)) << harness.Var("FIRST");
  EXPECT_TRUE(std::regex_match(harness.Var("SECOND"), form)) << harness.Var("SECOND");
  EXPECT_NE(harness.Var("FIRST"), harness.Var("SECOND"));
}

TEST(LocalizationVariableCommandTest, WithoutLanguageTheTextIsExpanded) {
  ScriptHarness harness;
  // Without a language set, the text field is expanded like any value and written to the named
  // variable.
  harness.Run({"Set Variable\tWHO\tWorld", "Localization Variable\t$GREETING$\tHello $WHO$",
               "Localization Variable\tPLAIN\tfixed"});
  EXPECT_EQ(harness.Var("GREETING"), "Hello World");
  EXPECT_EQ(harness.Var("PLAIN"), "fixed");
}

}  // namespace
