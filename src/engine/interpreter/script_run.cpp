#include "engine/interpreter/script_run.h"

#include <algorithm>

namespace engine {

ScriptRun::ScriptRun(const ScriptLists& script, const ParameterLists& parameters)
    : ScriptRun(script, parameters, PreparedLines{}) {}

ScriptRun::ScriptRun(const ScriptLists& script, const ParameterLists& parameters,
                     PreparedLines prepared)
    : script_(script), parameters_(parameters), prepared_(std::move(prepared)) {
  if (!prepared_.Fits(script)) prepared_ = PrepareLines(script.commands, script.keys, parameters);
  commentedOut_.resize(script.commands.size());
  const size_t flagged = std::min(script.commentFlags.size(), commentedOut_.size());
  for (size_t line = 0; line < flagged; ++line)
    commentedOut_[line] = std::string_view(script.commentFlags[line]) == "C";
}

std::string_view ScriptRun::Field(size_t n) const { return FieldOf(CurrentLine(), n); }

std::string_view ScriptRun::FieldOf(size_t line, size_t n) const {
  static_cast<void>(prepared_.commands.at(line));
  // A key list shorter than the command list is a broken database: an index error as ever.
  if (line >= prepared_.keyPlaces.size()) static_cast<void>(script_.keys.at(line));
  const LineKeyPlace place = prepared_.keyPlaces[line];
  if (place.position == LineKeyPlace::kNowhere) return {};
  return parameters_[place.store].EntryAfter(place.position, n);
}

}  // namespace engine
