#include "engine/interpreter/prepared_lines.h"

#include <algorithm>
#include <atomic>
#include <new>

#include "utils/large_blocks.h"
#include "utils/parts_on_threads.h"
#include "utils/recent_texts.h"

namespace engine {
namespace {

void PrepareCommands(const utils::TextList& commands, size_t begin, size_t end,
                     std::vector<PreparedLines::Command>& prepared) {
  const CommandTable& table = CommandTable::Instance();
  utils::RecentTexts<PreparedLines::Command> recent;
  for (size_t line = begin; line < end; ++line) {
    const std::string_view name = commands[line];
    const PreparedLines::Command* known = recent.Find(name);
    prepared[line] =
        known != nullptr ? *known : recent.Add(name, {table.IndexOf(name), name == "Ignore"});
  }
}

}  // namespace

size_t ScriptLineSlices(size_t lines) {
  constexpr size_t kLinesPerSlice = 250'000, kMostSlices = 4;
  return std::clamp<size_t>(lines / kLinesPerSlice, 1, kMostSlices);
}

PreparedLines PrepareLines(const utils::TextList& commands, const utils::TextList& keys,
                           const ParameterLists& parameters, size_t parts) {
  PreparedLines prepared;
  prepared.keyPlaces = utils::FilledInLargePages<LineKeyPlace>(keys.size());
  prepared.commands = utils::FilledInLargePages<PreparedLines::Command>(commands.size());
  CommandTable::Instance();  // built before any helper asks for it
  parts = std::max<size_t>(parts, 1);
  // Part p takes the p-th slice of each list; the parts write different entries.
  std::atomic<bool> outOfMemory = false;
  const auto prepare = [&](size_t part) {
    const auto slice = [&](size_t size, size_t at) { return size * at / parts; };
    try {
      FindLineKeys(keys, parameters, slice(keys.size(), part), slice(keys.size(), part + 1),
                   prepared.keyPlaces);
      PrepareCommands(commands, slice(commands.size(), part), slice(commands.size(), part + 1),
                      prepared.commands);
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
    }
  };
  utils::RunPartsOnThreads(parts, prepare);
  if (outOfMemory) throw std::bad_alloc();
  return prepared;
}

}  // namespace engine
