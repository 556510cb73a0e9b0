#include "engine/script_lists.h"

#include <algorithm>
#include <stdexcept>

#include "utils/errors.h"
#include "utils/recent_texts.h"
#include "utils/text_case.h"

namespace engine {

namespace {

// Reads an entry for the index.
auto EntryIn(const utils::TextList& entries) {
  return [&entries](std::uint32_t position) { return entries[position]; };
}

}  // namespace

ParameterIndex::ParameterIndex(size_t distinctEntries) {
  if (distinctEntries > 0) index_.Reserve(distinctEntries);
}

void ParameterIndex::Add(utils::TextListView entries, size_t begin, size_t end) {
  if (begin != size()) throw std::logic_error("Parameter entries indexed out of order");
  if (end >= utils::TextIndex::kNone / 2)
    throw utils::RuntimeError("The parameter store holds too many entries");
  // The index holds the distinct entries only: a script repeats most of its field texts.
  firstOfKind_.resize(end, false);
  // The hashes are taken a few entries ahead, so that their slots are fetched while the entries
  // before them are added. Field texts repeat all through a script ("TRUE", "0", a variable's
  // name): an entry equal byte for byte to one of the last few that turned out to repeat an
  // earlier one needs neither, as what was seen then stands before it whatever comes between.
  // The entries stay where they are during this call, not longer.
  constexpr size_t kAhead = 16;
  size_t ahead[kAhead];
  bool repeats[kAhead];
  utils::RecentTexts<bool, 8> recentRepeats;
  const auto lookAhead = [&](size_t position) {
    const std::string_view entry = entries[position];
    repeats[position % kAhead] = recentRepeats.Find(entry) != nullptr;
    if (repeats[position % kAhead]) return;
    ahead[position % kAhead] = utils::HashIgnoringCase(entry);
    index_.Prefetch(ahead[position % kAhead]);
  };
  for (size_t position = begin; position < std::min(end, begin + kAhead); ++position)
    lookAhead(position);
  for (size_t position = begin; position < end; ++position) {
    const bool repeat = repeats[position % kAhead];
    const size_t hash = repeat ? 0 : ahead[position % kAhead];
    if (position + kAhead < end) lookAhead(position + kAhead);
    if (repeat) continue;  // firstOfKind_ was filled with false
    const bool first = index_.Add(static_cast<std::uint32_t>(position), hash,
                                  [entries](std::uint32_t at) { return entries[at]; });
    firstOfKind_[position] = first;
    if (!first) recentRepeats.Add(entries[position], true);
  }
}

ParameterStore::ParameterStore(utils::TextList entries)
    : ParameterStore(std::move(entries), size_t{0}) {}

ParameterStore::ParameterStore(utils::TextList entries, size_t distinctEntries)
    : entries_(std::move(entries)), index_(std::min(distinctEntries, entries_.size())) {
  index_.Add(entries_.View(), 0, entries_.size());
}

ParameterStore::ParameterStore(utils::TextList entries, ParameterIndex index)
    : entries_(std::move(entries)), index_(std::move(index)) {
  if (index_.size() != entries_.size())
    throw std::logic_error("A parameter index built for other entries");
}

size_t ParameterStore::IndexOf(std::string_view key) const {
  const std::uint32_t at = index_.index_.Find(key, EntryIn(entries_));
  return at == utils::TextIndex::kNone ? std::string::npos : at;
}

void ParameterStore::FailEntryAfter(size_t index) { throw utils::ListIndexError(index); }

size_t ParameterStore::IndexOfNext(std::string_view key, size_t after) const {
  // A line has a handful of fields; a key further on is looked up.
  constexpr size_t kNearby = 64;
  const size_t start = after == std::string::npos ? 0 : after + 1;
  const size_t end = std::min(entries_.size(), start + kNearby);
  for (size_t position = start; position < end; ++position) {
    if (entries_[position] != key) continue;
    if (index_.firstOfKind_[position]) return position;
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
