#include "utils/text_index.h"

namespace utils {

size_t HashIgnoringCase(std::string_view text) {
  if (const std::optional<size_t> ascii = HashOfAsciiUpperCase(text)) return *ascii;
  return HashUpperCase(UpperCase(text));
}

// The table's size is a power of two and the low bits of the hash choose the place, so the
// short hash a slot keeps is enough to place it again.
void TextIndex::Grow() { Reserve(slots_.empty() ? 8 : slots_.size()); }

void TextIndex::Reserve(size_t count) {
  size_t size = slots_.empty() ? 16 : slots_.size();
  while (count * 2 > size) size *= 2;
  if (size == slots_.size()) return;
  GrowingBuffer<Slot> old;
  old.assign(size, Slot{});
  std::swap(old, slots_);
  for (size_t at = 0; at < old.size(); ++at)
    if (old[at].position != kNone) slots_[FreeSlot(old[at].hash)] = old[at];
}

size_t TextIndex::FreeSlot(size_t hash) const {
  const size_t mask = slots_.size() - 1;
  size_t at = hash & mask;
  while (slots_[at].position != kNone) at = (at + 1) & mask;
  return at;
}

size_t TextIndex::SlotOf(std::string_view text, std::uint32_t position) const {
  if (slots_.empty()) return std::string_view::npos;
  const size_t mask = slots_.size() - 1;
  for (size_t at = HashIgnoringCase(text) & mask; slots_[at].position != kNone;
       at = (at + 1) & mask)
    if (slots_[at].position == position) return at;
  return std::string_view::npos;
}

void TextIndex::Remove(std::string_view text, std::uint32_t position) {
  size_t hole = SlotOf(text, position);
  if (hole == std::string_view::npos) return;
  const size_t mask = slots_.size() - 1;
  // Backward shift: an entry further along the cluster moves into the hole unless its own
  // place lies cyclically after the hole, so that every probe still reaches its entry.
  for (size_t at = (hole + 1) & mask; slots_[at].position != kNone; at = (at + 1) & mask) {
    const size_t home = slots_[at].hash & mask;
    const bool reachable = hole < at ? (home > hole && home <= at) : (home > hole || home <= at);
    if (reachable) continue;
    slots_[hole] = slots_[at];
    hole = at;
  }
  slots_[hole] = Slot{};
  --count_;
}

void TextIndex::Move(std::string_view text, std::uint32_t from, std::uint32_t to) {
  const size_t at = SlotOf(text, from);
  if (at != std::string_view::npos) slots_[at].position = to;
}

}  // namespace utils
