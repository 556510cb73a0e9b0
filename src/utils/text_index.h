#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "utils/text_case.h"

namespace utils {

// A hash of the text ignoring letter case: equal for texts that SameText finds equal.
size_t HashIgnoringCase(std::string_view text);

// Finds texts ignoring letter case among texts that stand elsewhere (a list's entries, the
// fields of script lines), keeping only their positions: open addressing in one flat table at
// most half full, so a look-up touches that table and the text itself, and nothing is copied or
// upper-cased to be indexed. The first text added of each kind keeps the place. textAt answers
// the text at a position and must answer the same text for as long as the index is used.
class TextIndex {
 public:
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;

  // Forgets every position but keeps the table's room: adding as many again allocates nothing.
  void Clear() {
    std::fill(slots_.begin(), slots_.end(), kNone);
    count_ = 0;
  }

  // Adds the position unless an equal text was added before; answers whether it was added.
  template <typename TextAt>
  bool Add(std::uint32_t position, const TextAt& textAt) {
    const std::string_view text = textAt(position);
    const size_t hash = HashIgnoringCase(text);
    if (Find(text, hash, textAt) != kNone) return false;
    if ((count_ + 1) * 2 > slots_.size()) Grow(textAt);
    slots_[FreeSlot(hash)] = position;
    ++count_;
    return true;
  }

  // Takes out the position, whose text is still answered by textAt; the others stay findable.
  template <typename TextAt>
  void Remove(std::uint32_t position, const TextAt& textAt);

  // The position of an added text changes from `from` to `to` (its list moved it); text is
  // its text.
  void Move(std::string_view text, std::uint32_t from, std::uint32_t to) {
    if (slots_.empty()) return;
    const size_t mask = slots_.size() - 1;
    for (size_t at = HashIgnoringCase(text) & mask; slots_[at] != kNone; at = (at + 1) & mask) {
      if (slots_[at] != from) continue;
      slots_[at] = to;
      return;
    }
  }

  // The position of the text equal to key ignoring case; kNone when none was added.
  template <typename TextAt>
  std::uint32_t Find(std::string_view key, const TextAt& textAt) const {
    return Find(key, HashIgnoringCase(key), textAt);
  }

 private:
  template <typename TextAt>
  std::uint32_t Find(std::string_view key, size_t hash, const TextAt& textAt) const;
  template <typename TextAt>
  void Grow(const TextAt& textAt);
  size_t FreeSlot(size_t hash) const;

  std::vector<std::uint32_t> slots_;  // positions; kNone: free
  size_t count_ = 0;
};

template <typename TextAt>
std::uint32_t TextIndex::Find(std::string_view key, size_t hash, const TextAt& textAt) const {
  if (slots_.empty()) return kNone;
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask; slots_[at] != kNone; at = (at + 1) & mask)
    if (SameText(textAt(slots_[at]), key)) return slots_[at];
  return kNone;
}

template <typename TextAt>
void TextIndex::Remove(std::uint32_t position, const TextAt& textAt) {
  if (slots_.empty()) return;
  const size_t mask = slots_.size() - 1;
  size_t hole = HashIgnoringCase(textAt(position)) & mask;
  while (slots_[hole] != position) {
    if (slots_[hole] == kNone) return;  // never added
    hole = (hole + 1) & mask;
  }
  // Backward shift: an entry further along the cluster moves into the hole unless its own
  // place lies cyclically after the hole, so that every probe still reaches its entry.
  for (size_t at = (hole + 1) & mask; slots_[at] != kNone; at = (at + 1) & mask) {
    const size_t home = HashIgnoringCase(textAt(slots_[at])) & mask;
    const bool staysReachable =
        hole < at ? (home > hole && home <= at) : (home > hole || home <= at);
    if (staysReachable) continue;
    slots_[hole] = slots_[at];
    hole = at;
  }
  slots_[hole] = kNone;
  --count_;
}

template <typename TextAt>
void TextIndex::Grow(const TextAt& textAt) {
  std::vector<std::uint32_t> old(slots_.empty() ? 16 : slots_.size() * 2, kNone);
  old.swap(slots_);
  for (std::uint32_t position : old)
    if (position != kNone) slots_[FreeSlot(HashIgnoringCase(textAt(position)))] = position;
}

}  // namespace utils
