#include "engine/checker/checker_state.h"

#include <algorithm>

#include "engine/variables/variable_store.h"
#include "utils/text_case.h"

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
  for (auto& positions : keyPositions) std::sort(positions.begin(), positions.end());
  for (size_t line = 0; line < spans_.size(); ++line) {
    FieldSpan& span = spans_[line];
    if (span.entries == nullptr) continue;
    const auto& positions = keyPositions[storeOfLine[line]];
    auto next = std::upper_bound(positions.begin(), positions.end(), span.key);
    span.end = next == positions.end() ? span.entries->size() : *next;
  }
}

std::string CheckedScript::Field(size_t line, size_t n) const {
  if (line >= spans_.size()) return {};
  const FieldSpan& span = spans_[line];
  if (span.entries == nullptr || span.key + n >= span.end) return {};
  return (*span.entries)[span.key + n];
}

void DefineKnownName(std::string_view name) {
  DefineVariable(utils::UpperCase(name), "", "Compilation");
}

}  // namespace engine::checker
