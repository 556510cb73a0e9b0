#include "engine/checker/checker_state.h"

#include <algorithm>

#include "engine/variables/variable_store.h"

namespace engine::checker {

CheckedScript::CheckedScript(const ScriptLists& script, const ParameterLists& parameters,
                             const std::vector<LineKeyPlace>& places)
    : script_(script),
      parameters_(parameters),
      places_(places),
      ends_(std::min(places.size(), script.commands.size())) {
  // Keys usually stand in the order of the lines: then one walk back over the lines finds each
  // line's end, without a list of the key positions.
  if (KeysInLineOrder()) {
    SetEndsInLineOrder();
  } else {
    SetEndsThroughSortedKeys();
  }
}

bool CheckedScript::KeysInLineOrder() const {
  std::vector<std::uint32_t> previous(parameters_.size(), 0);
  for (size_t line = 0; line < ends_.size(); ++line) {
    const LineKeyPlace place = places_[line];
    if (place.position == LineKeyPlace::kNowhere) continue;
    if (place.position < previous[place.store]) return false;
    previous[place.store] = place.position;
  }
  return true;
}

void CheckedScript::SetEndsInLineOrder() {
  // Per store, the key position and the end of the nearest later line: a line's end is that
  // position when it is larger, else (the same key) that line's end.
  struct Later {
    std::uint32_t position = LineKeyPlace::kNowhere;
    std::uint32_t end = 0;
  };
  std::vector<Later> later(parameters_.size());
  for (size_t line = ends_.size(); line-- > 0;) {
    const LineKeyPlace place = places_[line];
    if (place.position == LineKeyPlace::kNowhere) continue;
    Later& next = later[place.store];
    const std::uint32_t end = next.position == LineKeyPlace::kNowhere ? StoreSize(place.store)
                              : next.position > place.position        ? next.position
                                                                      : next.end;
    ends_[line] = end;
    next = {place.position, end};
  }
}

void CheckedScript::SetEndsThroughSortedKeys() {
  std::vector<std::vector<std::uint32_t>> positions(parameters_.size());
  for (size_t line = 0; line < ends_.size(); ++line)
    if (places_[line].position != LineKeyPlace::kNowhere)
      positions[places_[line].store].push_back(places_[line].position);
  for (auto& store : positions) std::sort(store.begin(), store.end());
  for (size_t line = 0; line < ends_.size(); ++line) {
    const LineKeyPlace place = places_[line];
    if (place.position == LineKeyPlace::kNowhere) continue;
    const auto& store = positions[place.store];
    const auto next = std::upper_bound(store.begin(), store.end(), place.position);
    ends_[line] = next == store.end() ? StoreSize(place.store) : *next;
  }
}

std::string_view CheckedScript::Field(size_t line, size_t n) const {
  if (line >= ends_.size()) return {};
  const LineKeyPlace place = places_[line];
  if (place.position == LineKeyPlace::kNowhere || place.position + n >= ends_[line]) return {};
  return parameters_[place.store].Entries()[place.position + n];
}

// The store keeps every name upper-cased; it upper-cases a name only when it adds it.
void DefineKnownName(std::string_view name) { DefineVariable(name, "", "Compilation"); }

}  // namespace engine::checker
