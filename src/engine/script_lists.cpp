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

ParameterStore::ParameterStore(std::vector<std::string> entries) : entries_(std::move(entries)) {
  BuildIndex();
}

size_t ParameterStore::HashOfEntry(size_t position) const { return HashOfText(entries_[position]); }

void ParameterStore::BuildIndex() {
  if (entries_.size() >= kNoEntry / 2)
    throw utils::RuntimeError("The parameter store holds too many entries");
  size_t capacity = 16;
  while (capacity < entries_.size() * 2) capacity *= 2;
  slots_.assign(capacity, kNoEntry);
  firstOfKind_.assign(entries_.size(), false);
  const size_t mask = capacity - 1;
  for (size_t position = 0; position < entries_.size(); ++position) {
    const std::string& entry = entries_[position];
    size_t at = HashOfEntry(position) & mask;
    bool known = false;  // an equal entry before it keeps the place: the first one wins
    while (slots_[at] != kNoEntry && !known) {
      known = utils::SameText(entries_[slots_[at]], entry);
      at = (at + 1) & mask;
    }
    if (known) continue;
    slots_[at] = static_cast<std::uint32_t>(position);
    firstOfKind_[position] = true;
  }
}

size_t ParameterStore::IndexOf(std::string_view key) const {
  if (slots_.empty()) return std::string::npos;
  const size_t mask = slots_.size() - 1;
  for (size_t at = HashOfText(key) & mask; slots_[at] != kNoEntry; at = (at + 1) & mask)
    if (utils::SameText(entries_[slots_[at]], key)) return slots_[at];
  return std::string::npos;
}

const std::string& ParameterStore::EntryAfter(size_t at, size_t n) const {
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

std::vector<LineKeyPlace> FindLineKeys(const std::vector<std::string>& keys,
                                       const ParameterLists& lists) {
  std::vector<LineKeyPlace> places(keys.size());
  std::vector<size_t> previous(lists.size(), std::string::npos);
  for (size_t line = 0; line < keys.size(); ++line) {
    for (size_t store = 0; store < lists.size(); ++store) {
      const size_t at = lists[store].IndexOfNext(keys[line], previous[store]);
      if (at == std::string::npos) continue;
      places[line] = {store, at};
      previous[store] = at;
      break;
    }
  }
  return places;
}

std::string GetScriptParameter(const ParameterLists& lists, std::string_view key, size_t n) {
  for (const auto& store : lists) {
    size_t at = store.IndexOf(key);
    if (at != std::string::npos) return store.EntryAfter(at, n);
  }
  return {};
}

}  // namespace engine
