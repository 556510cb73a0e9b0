#pragma once

#include <string>
#include <string_view>

// The small pieces a condition text is made of. Each reader consumes its piece from the front
// of the text it is given. A blank is the space character only.
namespace engine {

// Drops leading space characters.
void SkipBlanks(std::string_view& text);

// Reads the quoted text at the front of text (which begins with a double quote); two double
// quotes in a row stand for one. Without a closing quote the operand is everything after the
// opening quote and text is left as it was, so the caller fails on what follows.
std::string ReadQuotedOperand(std::string_view& text);

// Takes the run of characters up to the next blank or double quote: an operator or connective.
std::string_view TakeWord(std::string_view& text);

}  // namespace engine
