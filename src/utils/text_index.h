#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "utils/growing_buffer.h"
#include "utils/text_case.h"

namespace utils {

// A hash of the text ignoring letter case: equal for texts that SameText finds equal.
size_t HashIgnoringCase(std::string_view text);

// Finds texts ignoring letter case among texts that stand elsewhere (a list's entries, the
// fields of script lines, variable names), keeping only their positions: open addressing in one
// flat table at most half full, each slot a position and its text's hash, so that growing the
// table and passing other texts never reads a text; a look-up reads the table and the one text
// it finds. Nothing is copied or upper-cased to be indexed. The first text added of each kind
// keeps the place. textAt answers the text at a position and must answer the same text for as
// long as the index is used.
class TextIndex {
 public:
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;

  // Forgets every position but keeps the table's room: adding as many again allocates nothing.
  void Clear() {
    slots_.assign(slots_.size(), Slot{});
    count_ = 0;
  }

  // Makes room for count texts at once, so that adding them never grows the table: each growth
  // places every slot again in a table twice the size.
  void Reserve(size_t count);

  // Adds the position unless an equal text was added before; answers whether it was added.
  template <typename TextAt>
  bool Add(std::uint32_t position, const TextAt& textAt) {
    return Add(position, HashIgnoringCase(textAt(position)), textAt);
  }

  // The same with the text's hash (HashIgnoringCase) known.
  template <typename TextAt>
  bool Add(std::uint32_t position, size_t hash, const TextAt& textAt) {
    const std::string_view text = textAt(position);
    if (Find(text, hash, textAt) != kNone) return false;
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    slots_[FreeSlot(hash)] = {position, Short(hash)};
    ++count_;
    return true;
  }

  // Asks the processor to fetch the slot where a text of that hash is looked for: adding many
  // texts to a large table waits for memory at every slot unless the next few are on their way.
  void Prefetch(size_t hash) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
  }

  // The position of the text equal to key ignoring case; kNone when none was added.
  template <typename TextAt>
  std::uint32_t Find(std::string_view key, const TextAt& textAt) const {
    return Find(key, HashIgnoringCase(key), textAt);
  }

  // Takes out the position; text is its text.
  void Remove(std::string_view text, std::uint32_t position);

  // The position of an added text changes from `from` to `to` (its list moved it); text is
  // its text.
  void Move(std::string_view text, std::uint32_t from, std::uint32_t to);

 private:
  struct Slot {
    std::uint32_t position = kNone;  // kNone: free
    std::uint32_t hash = 0;          // the low half of the text's hash
  };

  static std::uint32_t Short(size_t hash) { return static_cast<std::uint32_t>(hash); }

  template <typename TextAt>
  std::uint32_t Find(std::string_view key, size_t hash, const TextAt& textAt) const;
  void Grow();
  size_t FreeSlot(size_t hash) const;
  // The slot that holds position, searched from the text's hash; npos when none does.
  size_t SlotOf(std::string_view text, std::uint32_t position) const;

  // A power of two long, or empty. A large index's table takes many megabytes: a GrowingBuffer
  // has it in large pages.
  GrowingBuffer<Slot> slots_;
  size_t count_ = 0;
};

template <typename TextAt>
std::uint32_t TextIndex::Find(std::string_view key, size_t hash, const TextAt& textAt) const {
  if (slots_.empty()) return kNone;
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask; slots_[at].position != kNone; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.hash == Short(hash) && SameText(textAt(slot.position), key)) return slot.position;
  }
  return kNone;
}

}  // namespace utils
