#pragma once

#include <string>
#include <string_view>

// The Boolean expressions of "Evaluate Expression": comparisons of quoted texts joined by "and"
// and "or" and grouped by parentheses, for example ("5" < "10" and "a" <> "b") or "x" = "y".
// Operands that are both integer texts compare as numbers of any size, all others byte by byte.
// Connectives apply strictly left to right with no precedence, and every syntax fault makes the
// whole answer "ERROR".
namespace engine {

enum class ExpressionValue { Error = -1, False = 0, True = 1 };

// "TRUE", "FALSE" or "ERROR" for a condition whose variables have already been expanded.
std::string EvaluateCondition(std::string_view text);

// The checker's syntax test before the run: every "$" is read as a double quote, so a
// reference $NAME$ stands as the quoted text NAME. True unless that text is "ERROR".
bool IsConditionValid(std::string_view text);

// The steps of the parser, each consuming its part from the front of text.
ExpressionValue EvaluateExpression(std::string_view& text);  // operand {connective operand}
ExpressionValue EvaluateOperand(std::string_view& text);     // "(" expression ")" | comparison
ExpressionValue EvaluateComparison(std::string_view& text);  // quoted operator quoted

}  // namespace engine
