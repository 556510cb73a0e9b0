#include "engine/interpreter/script_run.h"

#include "utils/errors.h"

namespace engine {

ScriptRun::ScriptRun(const ScriptLists& script, const ParameterLists& parameters)
    : script_(script), parameters_(parameters) {
  if (parameters.size() > 0xFFFF) throw utils::RuntimeError("Too many parameter stores");
  const CommandTable& table = CommandTable::Instance();
  const std::vector<LineKeyPlace> keys = FindLineKeys(script.keys, parameters);
  lines_.resize(script.commands.size());
  for (size_t line = 0; line < lines_.size(); ++line) {
    PreparedLine& prepared = lines_[line];
    const std::string_view name = script.commands[line];
    prepared.command = table.IndexOf(name);
    prepared.commentedOut =
        line < script.commentFlags.size() && std::string_view(script.commentFlags[line]) == "C";
    prepared.navigable = !prepared.commentedOut && name != "Ignore";
    if (line >= keys.size()) continue;  // FieldOf raises the index error for it
    prepared.store = static_cast<std::uint16_t>(keys[line].store);
    prepared.keyPosition = keys[line].position;
  }
}

std::string_view ScriptRun::Field(size_t n) const { return FieldOf(CurrentLine(), n); }

std::string_view ScriptRun::FieldOf(size_t line, size_t n) const {
  const PreparedLine& prepared = lines_.at(line);
  // A key list shorter than the command list is a broken database: an index error as ever.
  if (line >= script_.keys.size()) static_cast<void>(script_.keys.at(line));
  if (prepared.keyPosition == kNoKey) return {};
  return parameters_[prepared.store].EntryAfter(prepared.keyPosition, n);
}

}  // namespace engine
