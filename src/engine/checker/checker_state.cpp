#include "engine/checker/checker_state.h"

#include <algorithm>

#include "engine/variables/variable_store.h"

namespace engine::checker {

CheckedScript::CheckedScript(const ScriptLists& script, const ParameterLists& parameters)
    : script_(script), spans_(script.commands.size()) {
  // Key positions per store, sorted: a line's fields run up to the next key after its own.
  std::vector<std::vector<size_t>> keyPositions(parameters.size());
  std::vector<size_t> storeOfLine(spans_.size(), parameters.size());
  const std::vector<LineKeyPlace> places = FindLineKeys(script.keys, parameters);
  for (size_t line = 0; line < spans_.size() && line < places.size(); ++line) {
    const LineKeyPlace& place = places[line];
    if (place.position == std::string::npos) continue;
    spans_[line] = {&parameters[place.store].Entries(), place.position, 0};
    storeOfLine[line] = place.store;
    keyPositions[place.store].push_back(place.position);
  }
  for (size_t store = 0; store < keyPositions.size(); ++store)
    SetSpanEnds(store, storeOfLine, keyPositions[store], parameters[store].Entries().size());
}

void CheckedScript::SetSpanEnds(size_t store, const std::vector<size_t>& storeOfLine,
                                std::vector<size_t>& positions, size_t storeSize) {
  // Keys are usually found in the order of the lines: then each line's end is the next larger
  // position of its store, found by one walk instead of a search per line.
  if (std::is_sorted(positions.begin(), positions.end())) {
    size_t next = 0;
    for (size_t line = 0; line < spans_.size(); ++line) {
      if (storeOfLine[line] != store) continue;
      FieldSpan& span = spans_[line];
      while (next < positions.size() && positions[next] <= span.key) ++next;
      span.end = next == positions.size() ? storeSize : positions[next];
    }
    return;
  }
  std::sort(positions.begin(), positions.end());
  for (size_t line = 0; line < spans_.size(); ++line) {
    if (storeOfLine[line] != store) continue;
    FieldSpan& span = spans_[line];
    auto next = std::upper_bound(positions.begin(), positions.end(), span.key);
    span.end = next == positions.end() ? storeSize : *next;
  }
}

const std::string& CheckedScript::Field(size_t line, size_t n) const {
  static const std::string kNone;
  if (line >= spans_.size()) return kNone;
  const FieldSpan& span = spans_[line];
  if (span.entries == nullptr || span.key + n >= span.end) return kNone;
  return (*span.entries)[span.key + n];
}

// The store keeps every name upper-cased; it upper-cases a name only when it adds it.
void DefineKnownName(std::string_view name) { DefineVariable(name, "", "Compilation"); }

}  // namespace engine::checker
