/*
 * Works out, before a run, what every line needs: the command-table entry of its command name and
 * where its key stands in the parameter stores. The work is cut into slices that run on threads.
 * PrepareLines does it in one call; PrepareLineCommands followed by PlaceLineKeys does it in two,
 * for callers that get the parameters later. ProvideLineRoom adds zeroed per-line arrays that the
 * run takes over later. A bad_alloc in any slice is raised again on the calling thread.
 */
#include "engine/interpreter/prepared_lines.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <stdexcept>

#include "utils/large_blocks.h"
#include "utils/parts_on_threads.h"
#include "utils/recent_texts.h"

namespace engine {
namespace {

// Each line writes only its own entry, so slices never touch the same element. Repeated names are
// answered from the recent-texts cache instead of the command table.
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

// Runs work(begin, end) for count items in parts slices at once (utils::RunSlicesOnThreads);
// raises std::bad_alloc when a slice ran out of memory.
template <typename Work>
void InSlices(size_t count, size_t parts, const Work& work) {
  // Atomic because slices on different threads may set it; it is tested only after
  // RunSlicesOnThreads returns.
  std::atomic<bool> outOfMemory = false;
  utils::RunSlicesOnThreads(count, parts, [&](size_t begin, size_t end) {
    try {
      work(begin, end);
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
    }
  });
  if (outOfMemory) throw std::bad_alloc();
}

}  // namespace

size_t ScriptLineSlices(size_t lines) {
  // For example, 600,000 lines give 2 slices, 100 lines give 0, which is raised to 1, and
  // 2,000,000 lines give 8, which is capped at 4.
  constexpr size_t kLinesPerSlice = 250'000, kMostSlices = 4;
  return std::clamp<size_t>(lines / kLinesPerSlice, 1, kMostSlices);
}

PreparedLines PrepareLineCommands(const utils::TextList& commands, size_t keyCount, size_t parts) {
  PreparedLines prepared;
  prepared.keyPlaces = utils::FilledInLargePages<LineKeyPlace>(keyCount);
  prepared.commands = utils::FilledInLargePages<PreparedLines::Command>(commands.size());
  CommandTable::Instance();  // built before any helper asks for it
  // The slices write different entries.
  InSlices(commands.size(), parts, [&](size_t begin, size_t end) {
    PrepareCommands(commands, begin, end, prepared.commands);
  });
  return prepared;
}

void PlaceLineKeys(PreparedLines& prepared, const utils::TextList& keys,
                   const ParameterLists& parameters, size_t parts) {
  // keyPlaces was sized from keyCount in PrepareLineCommands, so a different key list cannot be
  // placed into it.
  if (prepared.keyPlaces.size() != keys.size())
    throw std::logic_error("Line keys placed in lines prepared for other keys");
  InSlices(keys.size(), parts, [&](size_t begin, size_t end) {
    FindLineKeys(keys, parameters, begin, end, prepared.keyPlaces);
  });
}

void ProvideLineRoom(PreparedLines& prepared) noexcept {
  const size_t lines = prepared.commands.size();
  try {
    prepared.room.commentMarks = utils::FilledInLargePages<std::uint8_t>(lines);
    prepared.room.includeDepths = utils::FilledInLargePages<std::int32_t>(lines);
    prepared.room.checkEnds =
        utils::FilledInLargePages<std::uint32_t>(std::min(prepared.keyPlaces.size(), lines));
  } catch (const std::bad_alloc&) {
    // On failure the whole room is reset, so no array is left half provided. TakeLineRoom then
    // finds a size mismatch and allocates its own array.
    prepared.room = LineRoom{};
  }
}

PreparedLines PrepareLines(const utils::TextList& commands, const utils::TextList& keys,
                           const ParameterLists& parameters, size_t parts) {
  PreparedLines prepared = PrepareLineCommands(commands, keys.size(), parts);
  PlaceLineKeys(prepared, keys, parameters, parts);
  return prepared;
}

}  // namespace engine
