#include "engine/checker/checker_state.h"

#include <algorithm>

#include "engine/variables/variable_store.h"

namespace engine::checker {

CheckedScript::CheckedScript(const ScriptLists& script, const ParameterLists& parameters,
                             const std::vector<LineKeyPlace>& places)
    : script_(script),
      parameters_(parameters),
      spans_(script.commands.size()),
      storeOfLine_(script.commands.size(), LineKeyPlace::kNowhere) {
  // Key positions per store, sorted: a line's fields run up to the next key after its own.
  std::vector<std::vector<std::uint32_t>> keyPositions(parameters.size());
  for (size_t line = 0; line < spans_.size() && line < places.size(); ++line) {
    const LineKeyPlace& place = places[line];
    if (place.position == LineKeyPlace::kNowhere) continue;
    spans_[line].key = place.position;
    storeOfLine_[line] = place.store;
    keyPositions[place.store].push_back(place.position);
  }
  for (size_t store = 0; store < keyPositions.size(); ++store)
    SetSpanEnds(static_cast<std::uint32_t>(store), keyPositions[store],
                parameters[store].Entries().size());
}

void CheckedScript::SetSpanEnds(std::uint32_t store, std::vector<std::uint32_t>& positions,
                                size_t storeSize) {
  const auto endAt = [&](auto next) {
    return static_cast<std::uint32_t>(next == positions.end() ? storeSize : *next);
  };
  // Keys are usually found in the order of the lines: then each line's end is the next larger
  // position of its store, found by one walk instead of a search per line.
  if (std::is_sorted(positions.begin(), positions.end())) {
    auto next = positions.begin();
    for (size_t line = 0; line < spans_.size(); ++line) {
      if (storeOfLine_[line] != store) continue;
      FieldSpan& span = spans_[line];
      while (next != positions.end() && *next <= span.key) ++next;
      span.end = endAt(next);
    }
    return;
  }
  std::sort(positions.begin(), positions.end());
  for (size_t line = 0; line < spans_.size(); ++line) {
    if (storeOfLine_[line] != store) continue;
    FieldSpan& span = spans_[line];
    span.end = endAt(std::upper_bound(positions.begin(), positions.end(), span.key));
  }
}

std::string_view CheckedScript::Field(size_t line, size_t n) const {
  if (line >= spans_.size()) return {};
  const FieldSpan& span = spans_[line];
  if (span.key == LineKeyPlace::kNowhere || span.key + n >= span.end) return {};
  return parameters_[storeOfLine_[line]].Entries()[span.key + n];
}

// The store keeps every name upper-cased; it upper-cases a name only when it adds it.
void DefineKnownName(std::string_view name) { DefineVariable(name, "", "Compilation"); }

}  // namespace engine::checker
