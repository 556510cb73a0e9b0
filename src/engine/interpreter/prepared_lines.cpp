#include "engine/interpreter/prepared_lines.h"

#include "utils/recent_texts.h"

namespace engine {

PreparedLines PrepareLines(const utils::TextList& commands, const utils::TextList& keys,
                           const ParameterLists& parameters) {
  PreparedLines prepared;
  prepared.keyPlaces = FindLineKeys(keys, parameters);
  const CommandTable& table = CommandTable::Instance();
  prepared.commands.resize(commands.size());
  utils::RecentTexts<PreparedLines::Command> recent;
  for (size_t line = 0; line < commands.size(); ++line) {
    const std::string_view name = commands[line];
    const PreparedLines::Command* known = recent.Find(name);
    prepared.commands[line] =
        known != nullptr ? *known : recent.Add(name, {table.IndexOf(name), name == "Ignore"});
  }
  return prepared;
}

}  // namespace engine
