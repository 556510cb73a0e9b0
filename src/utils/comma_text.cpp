#include "utils/comma_text.h"

namespace utils {
namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

bool NeedsQuotes(const std::string& item) {
  if (item.empty()) return true;
  for (char c : item)
    if (IsBlank(c) || c == ',' || c == '"') return true;
  return false;
}

void SkipBlanks(std::string_view text, size_t& at) {
  while (at < text.size() && IsBlank(text[at])) ++at;
}

// A quoted item from the opening quote at `at`; an unterminated one runs to the end.
std::string ReadQuoted(std::string_view text, size_t& at) {
  std::string item;
  for (++at; at < text.size(); ++at) {
    if (text[at] != '"') {
      item += text[at];
    } else if (at + 1 < text.size() && text[at + 1] == '"') {
      item += '"';
      ++at;
    } else {
      ++at;  // the closing quote
      break;
    }
  }
  return item;
}

std::string ReadPlain(std::string_view text, size_t& at) {
  size_t start = at;
  while (at < text.size() && text[at] != ',' && !IsBlank(text[at])) ++at;
  return std::string(text.substr(start, at - start));
}

}  // namespace

std::string ToCommaText(const std::vector<std::string>& items) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += ',';
    const std::string& item = items[i];
    if (!NeedsQuotes(item)) {
      text += item;
      continue;
    }
    text += '"';
    for (char c : item) {
      if (c == '"') text += '"';
      text += c;
    }
    text += '"';
  }
  return text;
}

std::vector<std::string> FromCommaText(std::string_view text) {
  std::vector<std::string> items;
  size_t at = 0;
  SkipBlanks(text, at);
  if (at >= text.size()) return items;
  for (;;) {
    items.push_back(at < text.size() && text[at] == '"' ? ReadQuoted(text, at)
                                                        : ReadPlain(text, at));
    // Anything glued to a closing quote up to the next separator is not part of the list.
    while (at < text.size() && text[at] != ',' && !IsBlank(text[at])) ++at;
    SkipBlanks(text, at);
    if (at >= text.size()) break;
    if (text[at] == ',') {
      ++at;
      SkipBlanks(text, at);
      if (at >= text.size()) {
        items.emplace_back();  // a trailing comma ends with an empty item
        break;
      }
    }
  }
  return items;
}

}  // namespace utils
