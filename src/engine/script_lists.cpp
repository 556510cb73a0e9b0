#include "engine/script_lists.h"

#include <algorithm>

#include "utils/errors.h"
#include "utils/text_case.h"

namespace engine {

namespace {

constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;

size_t HashOfText(std::string_view text) {
  if (utils::IsAsciiText(text)) return utils::HashUpperCase(text);
  return utils::HashUpperCase(utils::UpperCase(text));
}

}  // namespace

ParameterStore::ParameterStore(utils::TextList entries) : entries_(std::move(entries)) {
  BuildIndex();
}

size_t ParameterStore::HashOfEntry(size_t position) const { return HashOfText(entries_[position]); }

void ParameterStore::BuildIndex() {
  if (entries_.size() >= kNoEntry / 2)
    throw utils::RuntimeError("The parameter store holds too many entries");
  // The table is sized by the distinct entries, not by all of them: a script repeats most of
  // its field texts, and a table for every entry would cost more than the texts themselves.
  slots_.assign(16, kNoEntry);
  firstOfKind_.assign(entries_.size(), false);
  size_t distinct = 0;
  for (size_t position = 0; position < entries_.size(); ++position) {
    const std::string_view entry = entries_[position];
    const size_t hash = HashOfEntry(position);
    size_t mask = slots_.size() - 1;
    size_t at = hash & mask;
    bool known = false;  // an equal entry before it keeps the place: the first one wins
    while (slots_[at] != kNoEntry && !known) {
      known = utils::SameText(entries_[slots_[at]], entry);
      at = (at + 1) & mask;
    }
    if (known) continue;
    firstOfKind_[position] = true;
    if (++distinct * 2 > slots_.size()) {
      GrowIndex(position);
      mask = slots_.size() - 1;
      for (at = hash & mask; slots_[at] != kNoEntry;) at = (at + 1) & mask;
    }
    slots_[at] = static_cast<std::uint32_t>(position);
  }
}

void ParameterStore::GrowIndex(size_t before) {
  slots_.assign(slots_.size() * 2, kNoEntry);
  const size_t mask = slots_.size() - 1;
  for (size_t position = 0; position < before; ++position) {
    if (!firstOfKind_[position]) continue;
    size_t at = HashOfEntry(position) & mask;
    while (slots_[at] != kNoEntry) at = (at + 1) & mask;
    slots_[at] = static_cast<std::uint32_t>(position);
  }
}

size_t ParameterStore::IndexOf(std::string_view key) const {
  if (slots_.empty()) return std::string::npos;
  const size_t mask = slots_.size() - 1;
  for (size_t at = HashOfText(key) & mask; slots_[at] != kNoEntry; at = (at + 1) & mask)
    if (utils::SameText(entries_[slots_[at]], key)) return slots_[at];
  return std::string::npos;
}

std::string_view ParameterStore::EntryAfter(size_t at, size_t n) const {
  if (at + n >= entries_.size())
    throw utils::RuntimeError("List index (" + std::to_string(at + n) + ") out of bounds");
  return entries_[at + n];
}

size_t ParameterStore::IndexOfNext(std::string_view key, size_t after) const {
  // A line has a handful of fields; a key further on is looked up.
  constexpr size_t kNearby = 64;
  const size_t start = after == std::string::npos ? 0 : after + 1;
  const size_t end = std::min(entries_.size(), start + kNearby);
  for (size_t position = start; position < end; ++position) {
    if (entries_[position] != key) continue;
    if (firstOfKind_[position]) return position;
    break;
  }
  return IndexOf(key);
}

std::vector<LineKeyPlace> FindLineKeys(const utils::TextList& keys, const ParameterLists& lists) {
  std::vector<LineKeyPlace> places(keys.size());
  std::vector<size_t> previous(lists.size(), std::string::npos);
  for (size_t line = 0; line < keys.size(); ++line) {
    for (size_t store = 0; store < lists.size(); ++store) {
      const size_t at = lists[store].IndexOfNext(keys[line], previous[store]);
      if (at == std::string::npos) continue;
      places[line] = {static_cast<std::uint32_t>(store), static_cast<std::uint32_t>(at)};
      previous[store] = at;
      break;
    }
  }
  return places;
}

std::string GetScriptParameter(const ParameterLists& lists, std::string_view key, size_t n) {
  for (const auto& store : lists) {
    size_t at = store.IndexOf(key);
    if (at != std::string::npos) return std::string(store.EntryAfter(at, n));
  }
  return {};
}

}  // namespace engine
