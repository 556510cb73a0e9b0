/*
 * Tests EvaluateCondition, which reads quoted comparisons joined by "and" and "or" and answers
 * "TRUE", "FALSE" or "ERROR". It also tests the step functions and tokenizers the evaluator is
 * built from. Each step takes a string_view by reference and advances it past what it consumed.
 * That is how EvaluateExpression, EvaluateOperand and EvaluateComparison pass the remaining text
 * to one another. IsConditionValid accepts $name$ references wherever a quoted text may stand.
 */
#include "engine/conditions/condition_evaluator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/conditions/condition_tokens.h"

namespace {

using engine::EvaluateCondition;
using engine::ExpressionValue;

struct ConditionCase {
  const char* text;
  const char* expected;
};

// The condition is streamed into the failure message because a loop over a vector would otherwise
// not show which case failed.
void ExpectAnswers(const std::vector<ConditionCase>& cases) {
  for (const ConditionCase& c : cases) {
    EXPECT_EQ(EvaluateCondition(c.text), c.expected) << "condition: " << c.text;
  }
}

// When both operands read as integers, they compare by value; otherwise they compare bytewise. So
// "5" < "10" is TRUE, but "5a" < "10a" is FALSE because '5' sorts after '1'. Leading zeros, a plus
// sign and "-0" do not change an integer's value, while a leading blank turns " 5" into a text.
TEST(EvaluateConditionTest, EachOperatorOnTextsAndIntegers) {
  ExpectAnswers({
      {R"("abc" = "abc")", "TRUE"},   {R"("abc" = "ABC")", "FALSE"},
      {R"("abc" <> "ABC")", "TRUE"},  {R"("abc" <> "abc")", "FALSE"},
      {R"("abc" < "abd")", "TRUE"},   {R"("ab" < "abc")", "TRUE"},
      {R"("abc" < "ab")", "FALSE"},   {R"("abc" <= "abc")", "TRUE"},
      {R"("abd" <= "abc")", "FALSE"}, {R"("b" > "abc")", "TRUE"},
      {R"("abc" > "abc")", "FALSE"},  {R"("abc" >= "abc")", "TRUE"},
      {R"("abc" >= "b")", "FALSE"},   {R"("5" < "10")", "TRUE"},
      {R"("5a" < "10a")", "FALSE"},   {R"("10" > "9")", "TRUE"},
      {R"("10" <= "9")", "FALSE"},    {R"("-3" < "2")", "TRUE"},
      {R"("-10" < "-9")", "TRUE"},    {R"("007" = "7")", "TRUE"},
      {R"("+7" = "7")", "TRUE"},      {R"("-0" = "0")", "TRUE"},
      {R"("+" = "+")", "TRUE"},       {R"("-" < "5")", "TRUE"},
      {R"("" = "")", "TRUE"},         {R"("" < "a")", "TRUE"},
      {R"("5" <> " 5")", "TRUE"},  // a blank makes it a text
  });
}

// UTF-8 bytes above 0x7F sort after ASCII, as unsigned bytes.
TEST(EvaluateConditionTest, ComparesTextsAsUnsignedBytes) {
  // The first byte 0xC3 of the two-byte é is above 'z' (0x7A), so é sorts after z.
  ExpectAnswers({{"\"\xC3\xA9\" > \"z\"", "TRUE"}, {"\"\xC3\xA9\" = \"\xC3\xA9\"", "TRUE"}});
}

// Integer operands are compared at any length, with no overflow and no exception, even beyond 64
// bits. 23 digits with leading zeros still equal 1.
TEST(EvaluateConditionTest, IntegersOfAnySizeCompareExactlyAndNeverRaise) {
  ExpectAnswers({
      {R"("2147483648" > "2147483647")", "TRUE"},
      {R"("-2147483649" < "-2147483648")", "TRUE"},
      {R"("4294967296" = "4294967296")", "TRUE"},
      {R"("9223372036854775808" > "9223372036854775807")", "TRUE"},
      {R"("100000000000000000000" > "99999999999999999999")", "TRUE"},
      {R"("00000000000000000000001" = "1")", "TRUE"},
      {R"("-100000000000000000000" < "5")", "TRUE"},
      {R"("123456789012345678901234567890" <> "123456789012345678901234567891")", "TRUE"},
  });
}

// Connectives are applied in reading order. In the first case, (TRUE and FALSE) or TRUE gives
// TRUE. In the second, (TRUE or TRUE) and FALSE gives FALSE; under the usual precedence that case
// would read as TRUE.
TEST(EvaluateConditionTest, ConnectivesRunLeftToRightWithoutPrecedence) {
  ExpectAnswers({
      {R"("a" = "a" and "a" = "b" or "a" = "a")", "TRUE"},
      {R"("a" = "a" or "a" = "a" and "a" = "b")", "FALSE"},
      {R"("a" = "b" or "a" = "a")", "TRUE"},
      {R"("a" = "b" and "a" = "a")", "FALSE"},
      {R"("a" = "a" and ("a" = "b" or "b" = "b"))", "TRUE"},
      {R"("a" = "b" or ("a" = "a" and "b" = "c"))", "FALSE"},
      {R"("1"="1" and"2"="2")", "TRUE"},  // a quote may follow the connective directly
  });
}

// Empty parentheses "()" hold no comparison, so they answer ERROR.
TEST(EvaluateConditionTest, Parentheses) {
  ExpectAnswers({
      {R"(("a" = "a"))", "TRUE"},
      {R"((("a" = "a")))", "TRUE"},
      {R"(( ( "a" = "a" ) ))", "TRUE"},
      {R"(("a" = "b"))", "FALSE"},
      {R"((("a" = "a"))", "ERROR"},  // missing closing parenthesis
      {R"(("a" = "a")))", "ERROR"},  // surplus closing parenthesis
      {R"("a" = "a"))", "ERROR"},    // surplus after a bare comparison
      {R"(())", "ERROR"},
  });
}

// In the last case, the right operand `"a"""` reads as the two characters a", so it does not equal
// "a".
TEST(EvaluateConditionTest, DoubledQuotesStandForOneQuote) {
  ExpectAnswers({
      {R"("a""b" = "a""b")", "TRUE"},
      {R"("a""b" = "ab")", "FALSE"},
      {R"("""" = """")", "TRUE"},
      {R"("say ""hi""" <> "say hi")", "TRUE"},
      {R"("a" = "a""")", "FALSE"},
  });
}

// Tabs and newlines outside quotes are not skipped as blanks, so they leave unreadable text and
// the answer is ERROR.
TEST(EvaluateConditionTest, BlanksAreSpacesOnly) {
  ExpectAnswers({
      {R"(   "a"="a"   )", "TRUE"},
      {R"("a"   =   "a")", "TRUE"},
      {"\"a\"\t=\t\"a\"", "ERROR"},
      {"\"a\" = \"a\"\n", "ERROR"},
      {"\"line\none\" = \"line\none\"", "TRUE"},  // inside quotes anything goes
  });
}

// Connectives must be lowercase. "and(" fails because TakeWord reads it as one word, as the
// tokenizer test below shows. The last case answers ERROR even though its left side is already
// TRUE, so the whole text is read, not cut short after the first result.
TEST(EvaluateConditionTest, MalformedExpressionsAnswerError) {
  ExpectAnswers({
      {"", "ERROR"},
      {"   ", "ERROR"},
      {R"("a")", "ERROR"},
      {R"("a" =)", "ERROR"},
      {R"("a" = )", "ERROR"},
      {R"(= "a")", "ERROR"},
      {R"("a" == "a")", "ERROR"},
      {R"("a" => "a")", "ERROR"},
      {R"("a" ! "a")", "ERROR"},
      {R"("a" "a")", "ERROR"},  // no operator
      {R"("a" = "a" AND "b" = "b")", "ERROR"},
      {R"("a" = "a" And "b" = "b")", "ERROR"},
      {R"("a" = "a" and("b" = "b"))", "ERROR"},
      {R"("a" = "a" and)", "ERROR"},
      {R"("a" = "a" xor "b" = "b")", "ERROR"},
      {R"("a" = "a" "b" = "b")", "ERROR"},  // no connective
      {R"("a" = "a)", "ERROR"},             // unclosed quote
      {R"("a = a)", "ERROR"},
      {R"(a = "a")", "ERROR"},
      {R"("a" = a)", "ERROR"},
      {R"("a" = "b" or "x")", "ERROR"},  // an error anywhere wins
      {R"("a" = "a" or ("b" == "b"))", "ERROR"},
  });
}

// The whole text is wrapped in one more pair of parentheses, so a ") (" in the middle closes
// and reopens it.
TEST(EvaluateConditionTest, TextIsReadInsideOneMorePairOfParentheses) {
  // Read inside the outer pair, this is ("a" = "b") or ("c" = "c"), which gives FALSE or TRUE,
  // which is TRUE.
  EXPECT_EQ(EvaluateCondition(R"("a" = "b") or ("c" = "c")"), "TRUE");
}

// 100000 levels of nesting answer ERROR while 50 levels still evaluate, so the nesting limit lies
// somewhere between those two depths.
TEST(EvaluateConditionTest, DeepNestingAnswersErrorInsteadOfExhaustingTheStack) {
  const std::string deep = std::string(100000, '(') + R"("a" = "a")" + std::string(100000, ')');
  EXPECT_EQ(EvaluateCondition(deep), "ERROR");
  const std::string usual = std::string(50, '(') + R"("a" = "a")" + std::string(50, ')');
  EXPECT_EQ(EvaluateCondition(usual), "TRUE");
}

// References are only checked for form, never looked up. A lone reference without an operator, or
// "==", is invalid just as it would be with quoted texts.
TEST(IsConditionValidTest, ReferencesInDollarSignsReadAsQuotedTexts) {
  EXPECT_TRUE(engine::IsConditionValid(R"($TARGETDIR$ = "x")"));
  EXPECT_TRUE(engine::IsConditionValid("$A$ <> $B$ and ($C$ = \"1\" or $D$ > \"2\")"));
  EXPECT_TRUE(engine::IsConditionValid("$SIZE$ > \"99999999999999999999\""));
  EXPECT_FALSE(engine::IsConditionValid(R"($TARGETDIR$ == "x")"));
  EXPECT_FALSE(engine::IsConditionValid("$TARGETDIR$"));
  EXPECT_FALSE(engine::IsConditionValid(""));
}

// EvaluateComparison stops in front of the ")" and leaves ") rest". EvaluateOperand skips the
// leading blank and consumes one parenthesised group, leaving " and". EvaluateExpression consumes
// up to the unmatched ")". A bare word is not an operand, so it gives Error.
TEST(ConditionStepsTest, EachStepConsumesItsPartAndLeavesTheRest) {
  std::string_view text = R"("a" = "a" ) rest)";
  EXPECT_EQ(engine::EvaluateComparison(text), ExpressionValue::True);
  EXPECT_EQ(text, ") rest");

  text = R"( ("x" < "y") and)";
  EXPECT_EQ(engine::EvaluateOperand(text), ExpressionValue::True);
  EXPECT_EQ(text, " and");

  text = R"("1" = "2" or "3" = "3"))";
  EXPECT_EQ(engine::EvaluateExpression(text), ExpressionValue::True);
  EXPECT_EQ(text, ")");

  text = "x";
  EXPECT_EQ(engine::EvaluateOperand(text), ExpressionValue::Error);
}

// Doubled quotes collapse to one. For an unclosed quote, the text read so far is still returned,
// but the view is left unchanged, so the caller can see that nothing was consumed.
TEST(ConditionTokensTest, ReadQuotedOperand) {
  std::string_view text = R"("a""b" = x)";
  EXPECT_EQ(engine::ReadQuotedOperand(text), "a\"b");
  EXPECT_EQ(text, " = x");

  text = R"("" rest)";
  EXPECT_EQ(engine::ReadQuotedOperand(text), "");
  EXPECT_EQ(text, " rest");

  text = R"("unclosed "" text)";
  EXPECT_EQ(engine::ReadQuotedOperand(text), "unclosed \" text");
  EXPECT_EQ(text, R"("unclosed "" text)");  // left unchanged
}

// SkipBlanks stops at a tab, since only spaces count as blanks. TakeWord stops at a quote but not
// at "(", which is why "and(" comes back as a single word.
TEST(ConditionTokensTest, SkipBlanksAndTakeWord) {
  std::string_view text = "  \tx";
  engine::SkipBlanks(text);
  EXPECT_EQ(text, "\tx");
  text = "   ";
  engine::SkipBlanks(text);
  EXPECT_EQ(text, "");

  text = "<=\"5\"";
  EXPECT_EQ(engine::TakeWord(text), "<=");
  EXPECT_EQ(text, "\"5\"");
  text = "and(\"x\"";
  EXPECT_EQ(engine::TakeWord(text), "and(");
  text = "or";
  EXPECT_EQ(engine::TakeWord(text), "or");
  EXPECT_EQ(text, "");
}

}  // namespace
