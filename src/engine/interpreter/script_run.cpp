#include "engine/interpreter/script_run.h"

namespace engine {

ScriptRun::ScriptRun(const ScriptLists& script, const ParameterLists& parameters)
    : script_(script), parameters_(parameters) {
  const CommandTable& table = CommandTable::Instance();
  lines_.resize(script.commands.size());
  for (size_t line = 0; line < lines_.size(); ++line) {
    PreparedLine& prepared = lines_[line];
    const std::string& name = script.commands[line];
    prepared.command = table.Find(name);
    prepared.commentedOut = line < script.commentFlags.size() && script.commentFlags[line] == "C";
    prepared.navigable = !prepared.commentedOut && name != "Ignore";
    if (line >= script.keys.size()) continue;  // FieldOf raises the index error for it
    for (size_t store = 0; store < parameters.size(); ++store) {
      prepared.keyPosition = parameters[store].IndexOf(script.keys[line]);
      if (prepared.keyPosition == kNoKey) continue;
      prepared.store = static_cast<std::uint32_t>(store);
      break;
    }
  }
}

const std::string& ScriptRun::Field(size_t n) const { return FieldOf(CurrentLine(), n); }

const std::string& ScriptRun::FieldOf(size_t line, size_t n) const {
  static const std::string kEmpty;
  const PreparedLine& prepared = lines_.at(line);
  // A key list shorter than the command list is a broken database: an index error as ever.
  if (line >= script_.keys.size()) static_cast<void>(script_.keys.at(line));
  if (prepared.keyPosition == kNoKey) return kEmpty;
  return parameters_[prepared.store].EntryAfter(prepared.keyPosition, n);
}

}  // namespace engine
