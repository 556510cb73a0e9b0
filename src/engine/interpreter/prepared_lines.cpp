#include "engine/interpreter/prepared_lines.h"

#include <iterator>

namespace engine {

PreparedLines PrepareLines(const utils::TextList& commands, const utils::TextList& keys,
                           const ParameterLists& parameters) {
  PreparedLines prepared;
  prepared.keyPlaces = FindLineKeys(keys, parameters);
  const CommandTable& table = CommandTable::Instance();
  prepared.commands.resize(commands.size());
  // A script names a few commands over and over: the names met last answer without the table.
  struct Known {
    std::string_view name;
    PreparedLines::Command command;
  };
  Known recent[4];
  size_t next = 0;
  for (size_t line = 0; line < commands.size(); ++line) {
    const std::string_view name = commands[line];
    const Known* found = nullptr;
    for (const Known& known : recent)
      if (known.name.data() != nullptr && known.name == name) found = &known;
    if (found == nullptr) {
      recent[next] = {name, {table.IndexOf(name), name == "Ignore"}};
      found = &recent[next];
      next = (next + 1) % std::size(recent);
    }
    prepared.commands[line] = found->command;
  }
  return prepared;
}

}  // namespace engine
