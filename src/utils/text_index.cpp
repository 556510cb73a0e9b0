#include "utils/text_index.h"

namespace utils {

size_t HashIgnoringCase(std::string_view text) {
  if (IsAsciiText(text)) return HashUpperCase(text);
  return HashUpperCase(UpperCase(text));
}

size_t TextIndex::FreeSlot(size_t hash) const {
  const size_t mask = slots_.size() - 1;
  size_t at = hash & mask;
  while (slots_[at] != kNone) at = (at + 1) & mask;
  return at;
}

}  // namespace utils
