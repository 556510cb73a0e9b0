#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "utils/text_index.h"
#include "utils/text_list.h"

namespace engine {

// The index of a parameter store's entries, built a run of entries at a time in their order, so
// that it may be built while the entries are still being read.
class ParameterIndex {
 public:
  // distinctEntries: about how many different entries the store will hold (a script's lines
  // each have a key of their own); the index is sized for them at once.
  explicit ParameterIndex(size_t distinctEntries = 0);

  // Adds entries [begin, end) of entries; begin is the number added before, and the entries
  // added before stand at the same places in entries.
  void Add(utils::TextListView entries, size_t begin, size_t end);
  size_t size() const { return firstOfKind_.size(); }

 private:
  friend class ParameterStore;

  utils::TextIndex index_;
  std::vector<bool> firstOfKind_;  // no equal entry (ignoring case) stands before it
};

// The parameter store: a flat list in which each script line's key is followed by that line's
// fields (field n lies n entries after the key). Keys are looked up ignoring letter case.
class ParameterStore {
 public:
  ParameterStore() = default;
  explicit ParameterStore(utils::TextList entries);
  // distinctEntries: as for ParameterIndex.
  ParameterStore(utils::TextList entries, size_t distinctEntries);
  // The index built for exactly these entries.
  ParameterStore(utils::TextList entries, ParameterIndex index);
  explicit ParameterStore(const std::vector<std::string>& entries)
      : ParameterStore(utils::TextList(entries)) {}
  ParameterStore(std::initializer_list<std::string_view> entries)
      : ParameterStore(utils::TextList(entries)) {}

  const utils::TextList& Entries() const { return entries_; }
  // Position of the first entry equal to key (ignoring case), or npos.
  size_t IndexOf(std::string_view key) const;
  // The entry n places after position at; beyond the end of the store an index error.
  // Inline: the commands read their fields through it on every line.
  std::string_view EntryAfter(size_t at, size_t n) const {
    if (at + n >= entries_.size()) FailEntryAfter(at + n);
    return entries_[at + n];
  }
  // IndexOf for keys asked in the order they stand in the store: after is where the previous
  // one stood (npos: none yet). A key found just after it, as the first entry of its kind, is
  // answered without a look-up in the index.
  size_t IndexOfNext(std::string_view key, size_t after) const;

 private:
  [[noreturn]] static void FailEntryAfter(size_t index);

  utils::TextList entries_;
  ParameterIndex index_;
};

// The script as parallel lists: entry i of each describes script line i.
struct ScriptLists {
  utils::TextList commands;
  utils::TextList keys;
  utils::TextList commentFlags;  // "C" marks a commented-out line
  utils::TextList mediaBlocks;   // Web Media Block of the line, or empty
};

// In this program the list of parameter stores holds exactly one store.
using ParameterLists = std::vector<ParameterStore>;

// Where a script line's key stands: in the first store that holds it, at position (kNowhere: in
// none). Small, as there is one per script line; a store holds fewer than 2^31 entries.
struct LineKeyPlace {
  static constexpr std::uint32_t kNowhere = 0xFFFFFFFF;
  std::uint32_t store = 0;
  std::uint32_t position = kNowhere;
};

// The place of every line's key, found in one pass over the lines.
std::vector<LineKeyPlace> FindLineKeys(const utils::TextList& keys, const ParameterLists& lists);
// The same for the lines [begin, end) only, into places (one per key); several ranges of one
// list may be placed on different threads at once.
void FindLineKeys(const utils::TextList& keys, const ParameterLists& lists, size_t begin,
                  size_t end, std::vector<LineKeyPlace>& places);

// Field n of the line whose key is given, from the first store that holds the key; empty when
// no store holds it. A field beyond the end of the store is an index error.
std::string GetScriptParameter(const ParameterLists& lists, std::string_view key, size_t n);

}  // namespace engine
