#include "utils/line_breaks.h"

#include "utils/text_case.h"

namespace utils {
namespace {

constexpr std::string_view kPlaceholder = "$NEWLINE$";
constexpr std::string_view kLineSeparator = "\xE2\x80\xA8";  // U+2028

}  // namespace

std::string LineBreak() { return "\n"; }

size_t LineBreakLength() { return LineBreak().size(); }

std::string DecodeLineBreaks(std::string_view text) {
  return ReplaceAllIgnoreCase(text, kPlaceholder, LineBreak());
}

std::string EncodeLineBreaks(std::string_view text) {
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
