#include "utils/line_breaks.h"

#include "utils/text_case.h"

namespace utils {
namespace {

constexpr std::string_view kPlaceholder = "$NEWLINE$";
constexpr std::string_view kLineSeparator = "\xE2\x80\xA8";  // U+2028

// Whether the text holds a line ending, a line separator's first byte or a "$" that may
// start a placeholder. One pass over the bytes: this runs for every line of a script.
bool MayNeedEncoding(std::string_view text) {
  for (const char c : text)
    if (c == '\n' || c == '$' || c == '\xE2') return true;
  return false;
}

}  // namespace

std::string LineBreak() { return "\n"; }

size_t LineBreakLength() { return LineBreak().size(); }

bool MayHoldEncodedLineBreak(std::string_view text) {
  size_t at = text.find('$');
  if (at == std::string_view::npos) return false;
  // A placeholder closes with its own "$": most "$" are told apart by that byte alone.
  const size_t close = kPlaceholder.size() - 1;
  for (; at != std::string_view::npos && text.size() - at > close; at = text.find('$', at + 1))
    if (text[at + close] == '$' &&
        SameTextAsciiLetters(text.substr(at, kPlaceholder.size()), kPlaceholder))
      return true;
  return !IsAsciiText(text);  // see DecodeLineBreaks
}

std::string DecodeLineBreaks(std::string_view text) {
  if (text.find('$') == std::string_view::npos) return std::string(text);
  // Beyond ASCII a letter of another script may upper-case to one of the placeholder's.
  if (!IsAsciiText(text)) return ReplaceAllIgnoreCase(text, kPlaceholder, LineBreak());
  std::string result;
  result.reserve(text.size());
  size_t position = 0;
  for (size_t at = text.find('$'); at != std::string_view::npos; at = text.find('$', at + 1)) {
    if (!SameTextAsciiLetters(text.substr(at, kPlaceholder.size()), kPlaceholder)) continue;
    result.append(text.substr(position, at - position));
    result += LineBreak();
    position = at + kPlaceholder.size();
    at = position - 1;
  }
  result.append(text.substr(position));
  return result;
}

std::string EncodeLineBreaks(std::string_view text) {
  // Nothing to encode, and no placeholder that a doubled ending could shorten.
  if (!MayNeedEncoding(text)) return std::string(text);
  std::string result = ReplaceAll(text, kLineSeparator, kPlaceholder);
  result = ReplaceAll(result, "\r\n", kPlaceholder);
  result = ReplaceAll(result, "\n", kPlaceholder);
  const std::string doubled = std::string(kPlaceholder) + std::string(kPlaceholder);
  const size_t ending = SuffixLengthIgnoreCase(result, doubled);
  if (ending != std::string::npos) {
    result.resize(result.size() - ending);
    result += kPlaceholder;
  }
  return result;
}

std::string NormalizeLineBreaks(std::string_view text) {
  return ReplaceAll(text, LineBreak(), "\n");
}

}  // namespace utils
