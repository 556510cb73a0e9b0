/*
 * Script positions (1-based, 0 for none) are turned into string_view indexes around find and
 * rfind, with case-insensitive variants taken from text_case. Backward searches share
 * LastStartIndex to turn a start into the last index a match may begin at. Forward searches begin
 * at start minus one.
 */
#include "utils/text_search.h"

#include <algorithm>

#include "utils/text_case.h"

namespace utils {
namespace {

constexpr size_t kNone = std::string::npos;

int64_t OneBased(size_t index) { return index == kNone ? 0 : static_cast<int64_t>(index) + 1; }

// The 0-based index at or before which a backward search may begin; kNone when none may.
size_t LastStartIndex(std::string_view text, int64_t start) {
  if (start < 0) return kNone;
  // Example: for "abcabc" (size 6), a start of 0 or 9 gives 6, so rfind may begin anywhere; a
  // start of 4 gives index 3.
  if (start == 0 || static_cast<uint64_t>(start) > text.size()) return text.size();
  return static_cast<size_t>(start - 1);
}

}  // namespace

int64_t FindTextPos(std::string_view sub, std::string_view text, bool caseSensitive, int64_t start,
                    bool forward) {
  if (!forward) {
    if (caseSensitive) return ReversePos(text, sub, start);
    const size_t last = LastStartIndex(text, start);
    if (sub.empty() || last == kNone) return 0;
    return OneBased(FindLastMatchIgnoreCase(text, sub, last).position);
  }
  // start may equal the text's size, which means the last byte: "abc" with start 3 and sub "c"
  // answers 3.
  if (sub.empty() || start < 1 || static_cast<uint64_t>(start) > text.size()) return 0;
  const auto from = static_cast<size_t>(start - 1);
  return OneBased(caseSensitive ? text.find(sub, from) : FindIgnoreCase(text, sub, from));
}

int64_t ReversePos(std::string_view text, std::string_view sub, int64_t start) {
  const size_t last = LastStartIndex(text, start);
  if (sub.empty() || last == kNone) return 0;
  return OneBased(text.rfind(sub, last));
}

bool NextDollarName(std::string_view text, std::string& name, int64_t& position) {
  name.clear();
  // position is overwritten with the opening "$". The caller must move it past the closing "$"
  // before the next call, or the same name comes back.
  const size_t from = position < 1 ? 0 : static_cast<size_t>(position - 1);
  const size_t open = from < text.size() ? text.find('$', from) : kNone;
  position = OneBased(open);
  if (open == kNone) return false;
  const size_t close = text.find('$', open + 1);
  if (close == kNone) return false;
  name.assign(text.substr(open + 1, close - open - 1));
  return true;
}

size_t CountChar(std::string_view text, char c) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), c));
}

}  // namespace utils
