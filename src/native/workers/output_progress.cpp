/*
 * Splits a child's output, read in pieces, into progress updates: Feed first holds back any UTF-8
 * sequence cut at the piece's end, then builds the progress text and looks for a percentage. The
 * held-back bytes and the carried tail after the last line break are the only state between calls,
 * so pieces must be fed in the order they were read.
 */
#include "native/workers/output_progress.h"

#include <charconv>
#include <cstdint>

namespace native {
namespace {

// Example: "%045 left" gives "45" and "%+7" gives "7"; "45% done", "%7a" and a value too large for
// 64 bits give nothing.
std::optional<std::string> PercentNumber(const std::string& piece) {
  const size_t percent = piece.find('%');
  if (percent == std::string::npos) return std::nullopt;
  std::string rest = piece.substr(percent + 1);
  const size_t blank = rest.find(' ');
  if (blank != std::string::npos) rest.resize(blank);
  std::int64_t value = 0;
  const char* begin = rest.data();
  const char* end = rest.data() + rest.size();
  if (!rest.empty() && *begin == '+') ++begin;
  const auto [stop, error] = std::from_chars(begin, end, value);
  if (rest.empty() || error != std::errc() || stop != end) return std::nullopt;
  return std::to_string(value);
}

}  // namespace

size_t CompleteUtf8Length(std::string_view text) {
  // Look back over at most three continuation bytes to the lead byte of the last sequence.
  size_t i = text.size();
  size_t continuation = 0;
  // A run of more than three continuation bytes stops here, so the byte judged as the lead is
  // itself a continuation byte and the whole text is kept.
  while (i > 0 && continuation < 3 && (static_cast<unsigned char>(text[i - 1]) & 0xC0) == 0x80) {
    --i;
    ++continuation;
  }
  // Empty text, or text made only of continuation bytes, has no lead to judge, so all of it counts
  // as complete.
  if (i == 0) return text.size();
  const unsigned char lead = static_cast<unsigned char>(text[i - 1]);
  size_t needed = 0;
  if ((lead & 0xE0) == 0xC0)
    needed = 1;
  else if ((lead & 0xF0) == 0xE0)
    needed = 2;
  else if ((lead & 0xF8) == 0xF0)
    needed = 3;
  else
    return text.size();  // ASCII or not UTF-8 at all: nothing to wait for
  // Example: a three-byte lead followed by one continuation byte gives continuation 1 and needed
  // 2, so the length ends just before the lead.
  return continuation < needed ? i - 1 : text.size();
}

OutputProgress::Update OutputProgress::Feed(std::string_view piece) {
  std::string text = heldBack_;
  text.append(piece);
  const size_t complete = CompleteUtf8Length(text);
  // The cut-off bytes wait here and are put in front of the next piece.
  heldBack_ = text.substr(complete);
  text.resize(complete);

  // carried_ still holds the previous piece's tail here; the percentage is looked for in this
  // piece only, not in that tail.
  Update update{carried_ + text, PercentNumber(text)};
  const size_t lineEnd = text.rfind('\n');
  // Without a line break the whole piece replaces the carried tail, and the earlier tail is
  // dropped.
  carried_ = lineEnd == std::string::npos ? text : text.substr(lineEnd + 1);
  return update;
}

}  // namespace native
