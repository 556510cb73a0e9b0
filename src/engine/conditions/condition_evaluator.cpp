/*
 * Evaluates Boolean condition texts by recursive descent over a string_view that each step
 * shortens from the front. EvaluateCondition wraps the text in parentheses, so Operand sees one
 * group. Expression chains operands with connectives, and EvaluateComparison reads two quoted
 * operands around an operator. Any malformed piece returns Error, which stops the walk and is
 * reported as "ERROR".
 */
#include "engine/conditions/condition_evaluator.h"

#include <algorithm>

#include "engine/conditions/condition_tokens.h"
#include "engine/conditions/integer_text.h"

namespace engine {
namespace {

// Parentheses nest by recursion; a text made of thousands of "(" (a variable value may hold
// anything) must not exhaust the stack, and no real script nests this deep.
constexpr int kMaxNesting = 200;

ExpressionValue FromBool(bool value) {
  return value ? ExpressionValue::True : ExpressionValue::False;
}

// Compares numerically only when both sides are integer texts: "5" against "10" gives a negative
// order. "5" against "abc" falls back to bytes, where '5' sorts before 'a'.
int CompareOperands(std::string_view left, std::string_view right) {
  if (IsIntegerText(left) && IsIntegerText(right)) return CompareIntegerTexts(left, right);
  return left.compare(right);  // byte order; a prefix sorts first
}

// An unknown operator word gives Error, whatever the order.
ExpressionValue ApplyOperator(std::string_view op, int order) {
  if (op == "=") return FromBool(order == 0);
  if (op == "<>") return FromBool(order != 0);
  if (op == "<") return FromBool(order < 0);
  if (op == "<=") return FromBool(order <= 0);
  if (op == ">") return FromBool(order > 0);
  if (op == ">=") return FromBool(order >= 0);
  return ExpressionValue::Error;
}

// Only True counts as true, since Error operands are caught by the caller first. An unknown
// connective such as "xor" gives Error.
ExpressionValue ApplyConnective(std::string_view connective, ExpressionValue a, ExpressionValue b) {
  const bool left = a == ExpressionValue::True;
  const bool right = b == ExpressionValue::True;
  if (connective == "and") return FromBool(left && right);
  if (connective == "or") return FromBool(left || right);
  return ExpressionValue::Error;
}

ExpressionValue Operand(std::string_view& text, int depth);

ExpressionValue Expression(std::string_view& text, int depth) {
  ExpressionValue result = Operand(text, depth);
  if (result == ExpressionValue::Error) return result;
  // There is no precedence: "a" = "a" or "b" = "c" and "x" = "y" is read as ((TRUE or FALSE) and
  // FALSE), which is FALSE.
  for (;;) {
    SkipBlanks(text);
    // A ')' ends this level and is left for the Operand that opened the group to consume.
    if (text.empty() || text.front() == ')') return result;
    const std::string_view connective = TakeWord(text);
    const ExpressionValue next = Operand(text, depth);
    if (next == ExpressionValue::Error) return next;
    result = ApplyConnective(connective, result, next);
    if (result == ExpressionValue::Error) return result;
  }
}

ExpressionValue Operand(std::string_view& text, int depth) {
  SkipBlanks(text);
  if (text.empty()) return ExpressionValue::Error;
  if (text.front() == '(') {
    // Depth counts open groups, and the wrapper added by EvaluateCondition uses the first level.
    if (depth >= kMaxNesting) return ExpressionValue::Error;
    text.remove_prefix(1);
    const ExpressionValue result = Expression(text, depth + 1);
    SkipBlanks(text);
    if (text.empty() || text.front() != ')') return ExpressionValue::Error;
    text.remove_prefix(1);
    return result;
  }
  if (text.front() == '"') return EvaluateComparison(text);
  return ExpressionValue::Error;
}

}  // namespace

ExpressionValue EvaluateExpression(std::string_view& text) { return Expression(text, 0); }

ExpressionValue EvaluateOperand(std::string_view& text) { return Operand(text, 0); }

ExpressionValue EvaluateComparison(std::string_view& text) {
  SkipBlanks(text);
  if (text.empty() || text.front() != '"') return ExpressionValue::Error;
  const std::string left = ReadQuotedOperand(text);
  SkipBlanks(text);
  const std::string_view op = TakeWord(text);
  SkipBlanks(text);
  if (text.empty() || text.front() != '"') return ExpressionValue::Error;
  const std::string right = ReadQuotedOperand(text);
  SkipBlanks(text);
  // Text after the right operand stays in text for the caller. A missing operator makes op empty,
  // hence Error.
  return ApplyOperator(op, CompareOperands(left, right));
}

std::string EvaluateCondition(std::string_view text) {
  // The added parentheses make Operand demand a closing ')' at the very end. For "1" = "1"), the
  // inner group closes early, so rest keeps ")" and the answer is "ERROR".
  const std::string whole = "(" + std::string(text) + ")";
  std::string_view rest = whole;
  const ExpressionValue result = EvaluateExpression(rest);
  if (!rest.empty() || result == ExpressionValue::Error) return "ERROR";
  return result == ExpressionValue::True ? "TRUE" : "FALSE";
}

bool IsConditionValid(std::string_view text) {
  std::string quoted(text);
  // $A$ = "x" becomes "A" = "x", which parses. A bare word that is not a reference still fails.
  std::replace(quoted.begin(), quoted.end(), '$', '"');
  return EvaluateCondition(quoted) != "ERROR";
}

}  // namespace engine
