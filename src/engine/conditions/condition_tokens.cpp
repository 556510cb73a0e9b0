/*
 * Small scanners for condition texts. Each takes a string_view by reference and removes what it
 * read from its front, so the parser's position lives in that view.
 */
#include "engine/conditions/condition_tokens.h"

namespace engine {

void SkipBlanks(std::string_view& text) {
  const size_t firstNonBlank = text.find_first_not_of(' ');
  text.remove_prefix(firstNonBlank == std::string_view::npos ? text.size() : firstNonBlank);
}

std::string ReadQuotedOperand(std::string_view& text) {
  std::string operand;
  size_t i = 1;  // past the opening quote
  while (i < text.size()) {
    if (text[i] != '"') {
      operand += text[i++];
    } else if (i + 1 < text.size() && text[i + 1] == '"') {
      operand += '"';
      i += 2;
    } else {
      text.remove_prefix(i + 1);
      return operand;
    }
  }
  return operand;  // unclosed: text stays as it was
}

std::string_view TakeWord(std::string_view& text) {
  // With no blank or quote left, end is npos and the word is the rest of the text. A text that
  // starts with a quote gives an empty word.
  const size_t end = text.find_first_of(" \"");
  const std::string_view word = text.substr(0, end);
  text.remove_prefix(word.size());
  return word;
}

}  // namespace engine
