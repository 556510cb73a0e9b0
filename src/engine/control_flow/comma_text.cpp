/*
 * Joins a list into quoted, comma-separated text with inner quotes doubled, and parses that text
 * back: the entries a"b and an empty one become "a""b","". Text that does not start an entry with
 * a quote, or whose quote never closes, raises. Empty text and an empty list map to each other.
 */
#include "engine/control_flow/comma_text.h"

#include "utils/errors.h"

namespace engine {

std::string ToCommaText(const std::vector<std::string>& entries) {
  std::string text;
  for (const auto& entry : entries) {
    if (!text.empty()) text += ',';
    text += '"';
    for (char c : entry) {
      if (c == '"') text += '"';
      text += c;
    }
    text += '"';
  }
  return text;
}

std::vector<std::string> FromCommaText(const std::string& text) {
  std::vector<std::string> entries;
  size_t at = 0;
  while (at < text.size()) {
    if (text[at] != '"') throw utils::RuntimeError("Malformed list text: " + text);
    std::string entry;
    for (++at;; ++at) {
      if (at >= text.size()) throw utils::RuntimeError("Malformed list text: " + text);
      if (text[at] != '"') {
        entry += text[at];
      } else if (at + 1 < text.size() && text[at + 1] == '"') {
        entry += '"';
        ++at;
      } else {
        break;
      }
    }
    entries.push_back(std::move(entry));
    ++at;  // the closing quote
    // The comma is optional, so quoted entries written next to each other also parse, and a
    // trailing comma ends the text without an extra entry.
    if (at < text.size() && text[at] == ',') ++at;
  }
  return entries;
}

}  // namespace engine
