#include "engine/script_lists.h"

#include <algorithm>

#include "utils/errors.h"
#include "utils/text_case.h"

namespace engine {

ParameterStore::ParameterStore(utils::TextList entries) : entries_(std::move(entries)) {
  BuildIndex();
}

ParameterStore::ParameterStore(utils::TextList entries, size_t distinctEntries)
    : entries_(std::move(entries)) {
  index_.Reserve(std::min(distinctEntries, entries_.size()));
  BuildIndex();
}

void ParameterStore::BuildIndex() {
  if (entries_.size() >= utils::TextIndex::kNone / 2)
    throw utils::RuntimeError("The parameter store holds too many entries");
  // The index holds the distinct entries only: a script repeats most of its field texts.
  firstOfKind_.assign(entries_.size(), false);
  // The hashes are taken a few entries ahead, so that their slots are fetched while the entries
  // before them are added.
  constexpr size_t kAhead = 16;
  size_t ahead[kAhead];
  const size_t count = entries_.size();
  for (size_t position = 0; position < std::min(count, kAhead); ++position) {
    ahead[position] = utils::HashIgnoringCase(entries_[position]);
    index_.Prefetch(ahead[position]);
  }
  for (size_t position = 0; position < count; ++position) {
    const size_t hash = ahead[position % kAhead];
    if (position + kAhead < count) {
      ahead[position % kAhead] = utils::HashIgnoringCase(entries_[position + kAhead]);
      index_.Prefetch(ahead[position % kAhead]);
    }
    firstOfKind_[position] = index_.Add(static_cast<std::uint32_t>(position), hash, EntryAt());
  }
}

size_t ParameterStore::IndexOf(std::string_view key) const {
  const std::uint32_t at = index_.Find(key, EntryAt());
  return at == utils::TextIndex::kNone ? std::string::npos : at;
}

std::string_view ParameterStore::EntryAfter(size_t at, size_t n) const {
  if (at + n >= entries_.size()) throw utils::ListIndexError(at + n);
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
  FindLineKeys(keys, lists, 0, keys.size(), places);
  return places;
}

void FindLineKeys(const utils::TextList& keys, const ParameterLists& lists, size_t begin,
                  size_t end, std::vector<LineKeyPlace>& places) {
  // IndexOfNext answers as IndexOf does, whatever it is told came before: a range may start
  // anywhere.
  std::vector<size_t> previous(lists.size(), std::string::npos);
  for (size_t line = begin; line < end; ++line) {
    for (size_t store = 0; store < lists.size(); ++store) {
      const size_t at = lists[store].IndexOfNext(keys[line], previous[store]);
      if (at == std::string::npos) continue;
      places[line] = {static_cast<std::uint32_t>(store), static_cast<std::uint32_t>(at)};
      previous[store] = at;
      break;
    }
  }
}

std::string GetScriptParameter(const ParameterLists& lists, std::string_view key, size_t n) {
  for (const auto& store : lists) {
    size_t at = store.IndexOf(key);
    if (at != std::string::npos) return std::string(store.EntryAfter(at, n));
  }
  return {};
}

}  // namespace engine
