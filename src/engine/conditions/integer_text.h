#pragma once

#include <string_view>

// Decimal integers written as text, as scripts compare them: file sizes, build numbers and
// version parts may exceed any machine word, so they are compared digit by digit and never
// overflow.
namespace engine {

// True for an optional "+" or "-" followed by one or more decimal digits, nothing else.
bool IsIntegerText(std::string_view text);

// Three-way numeric comparison of two texts for which IsIntegerText holds: negative, zero or
// positive as left is smaller than, equal to or greater than right. Leading zeros and the sign
// of zero do not matter ("007" equals "7", "-0" equals "+0").
int CompareIntegerTexts(std::string_view left, std::string_view right);

}  // namespace engine
