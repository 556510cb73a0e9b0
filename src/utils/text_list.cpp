/*
 * Out-of-line members of TextList, which keeps every entry's bytes in one character buffer and
 * each entry's end offset in a second. Entries come in only through push_back, which appends to
 * both. Reserving, clearing and shrinking always act on both buffers together.
 */
#include "utils/text_list.h"

#include "utils/errors.h"

namespace utils {

TextList::TextList(std::initializer_list<std::string_view> entries) {
  for (std::string_view entry : entries) push_back(entry);
}

TextList::TextList(const std::vector<std::string>& entries) {
  size_t bytes = 0;
  for (const auto& entry : entries) bytes += entry.size();
  // Reserving the summed bytes first lets each push_back append without regrowing: {"ab", "cde"}
  // reserves 2 offsets and 5 bytes.
  reserve(entries.size(), bytes);
  for (const auto& entry : entries) push_back(entry);
}

std::string_view TextList::at(size_t index) const {
  // Any index from size() on throws, including 0 on an empty list.
  if (index >= size()) throw ListIndexError(index);
  return (*this)[index];
}

void TextList::FailTooLong() { throw RuntimeError("A list of texts cannot hold more than 4 GiB"); }

void TextList::reserve(size_t entries, size_t textBytes) {
  ends_.reserve(entries);
  text_.reserve(textBytes);
}

void TextList::clear() {
  text_.clear();
  // Clearing both together matters, because each end offset indexes into text_.
  ends_.clear();
}

void TextList::shrink_to_fit() {
  text_.shrink_to_fit();
  ends_.shrink_to_fit();
}

bool operator==(const TextList& a, const std::vector<std::string>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

std::vector<std::string> TextList::ToStrings() const {
  std::vector<std::string> strings;
  strings.reserve(size());
  for (std::string_view entry : *this) strings.emplace_back(entry);
  return strings;
}

}  // namespace utils
