/*
 * Converts a Font to and from one line of text: the quoted name, the size, a bracketed list of set
 * styles joined by '|' and the bracketed colour. FontToText writes the styles in the fixed order
 * of kStyleNames. TextToFont reads from the right: it peels off the colour, then the styles, then
 * the size after the last ", ", and what is left must be the quoted name. It fills a fresh Font
 * and replaces the target only when every part parses. CopyFontViaText chains the two.
 */
#include "ui/font_text.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "utils/text_case.h"

namespace ui {
namespace {

// Same order as the flags in StyleFlag and the `set` array in FontToText; the three must change
// together.
constexpr std::string_view kStyleNames[] = {"Bold", "Italic", "Underline", "Strikeout"};

// Answers the flag of `font` whose name SameText matches, or null for any other name, the empty
// one included.
bool* StyleFlag(Font& font, std::string_view name) {
  bool* flags[] = {&font.bold, &font.italic, &font.underline, &font.strikeout};
  for (size_t i = 0; i < std::size(kStyleNames); ++i) {
    if (utils::SameText(name, kStyleNames[i])) return flags[i];
  }
  return nullptr;
}

// Splits "head, [inner]" at the last ", [" and answers inner; `text` keeps the head.
std::optional<std::string_view> TakeBracketedTail(std::string_view& text) {
  if (text.empty() || text.back() != ']') return std::nullopt;
  size_t open = text.rfind(", [");
  if (open == std::string_view::npos) return std::nullopt;
  // The +3 skips ", [" and the -4 also drops the closing ']'. Example: "x, [ab]" has open 1, so
  // inner is substr(4, 2) = "ab".
  std::string_view inner = text.substr(open + 3, text.size() - open - 4);
  text = text.substr(0, open);
  return inner;
}

}  // namespace

std::string FontToText(const Font& font) {
  const bool set[] = {font.bold, font.italic, font.underline, font.strikeout};
  std::string styles;
  for (size_t i = 0; i < std::size(kStyleNames); ++i) {
    if (!set[i]) continue;
    if (!styles.empty()) styles += '|';
    styles += kStyleNames[i];
  }
  return "\"" + font.name + "\", " + std::to_string(font.size) + ", [" + styles + "], [" +
         font.color + "]";
}

bool TextToFont(const std::string& text, Font& font) {
  // Read from the right, so a font name may hold commas and quotes.
  std::string_view rest = text;
  auto color = TakeBracketedTail(rest);
  if (!color) return false;
  auto styles = TakeBracketedTail(rest);
  if (!styles) return false;
  // The last ", " is taken, so everything before it, commas in the name included, belongs to the
  // quoted part.
  size_t comma = rest.rfind(", ");
  if (comma == std::string_view::npos) return false;
  std::string_view size_text = rest.substr(comma + 2);
  std::string_view quoted = rest.substr(0, comma);
  if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return false;

  Font parsed;
  parsed.name = std::string(quoted.substr(1, quoted.size() - 2));
  auto [end, error] =
      std::from_chars(size_text.data(), size_text.data() + size_text.size(), parsed.size);
  // The end check rejects trailing text such as "10pt"; from_chars also rejects leading spaces and
  // '+'.
  if (error != std::errc() || end != size_text.data() + size_text.size()) return false;
  // An empty list "[]" skips the loop. "Bold|Italic" takes "Bold" (bar 4), then "Italic" up to
  // npos. An empty segment, as in "Bold|", gives null and fails. A name listed twice just sets its
  // flag again.
  for (size_t start = 0; !styles->empty();) {
    size_t bar = styles->find('|', start);
    bool* flag = StyleFlag(parsed, styles->substr(start, bar - start));
    if (flag == nullptr) return false;
    *flag = true;
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  parsed.color = std::string(*color);
  font = std::move(parsed);
  return true;
}

// The answer of TextToFont is dropped; if the text does not parse, target keeps its old value.
void CopyFontViaText(const Font& source, Font& target) { TextToFont(FontToText(source), target); }

}  // namespace ui
