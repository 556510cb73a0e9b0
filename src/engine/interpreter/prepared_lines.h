#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/interpreter/command_table.h"
#include "engine/script_lists.h"
#include "utils/large_blocks.h"
#include "utils/text_list.h"

namespace engine {

// The check before the first line (engine::CheckScript): its answer and message, and the names
// it leaves known, upper-cased in the order they were defined.
struct CheckOutcome {
  std::int32_t answer = 0;
  std::string message;
  std::vector<std::string> knownNames;
};

// Zeroed per-line arrays that the steps after a long database's read fill (ProvideLineRoom). A
// long script's fresh memory costs most where the run waits for it; a start-up provides it while
// the archiver still runs. Each array is taken once, by the step that fills it (TakeLineRoom).
struct LineRoom {
  std::vector<std::uint8_t> commentMarks;   // one per command: the run's commented-out marks
  std::vector<std::int32_t> includeDepths;  // one per command: the run's include depths
  std::vector<std::uint32_t> checkEnds;     // one per line with a key: the check's line ends
};

// What the check and the main loop ask of every line, worked out once before a run: where its
// key stands and which command it names. Built from the lists and the fixed command table only,
// so the start-up may build it on another thread while nothing changes the lists.
struct PreparedLines {
  struct Command {
    std::uint8_t entry = CommandTable::kUnknown;  // the command table's index of the name
    bool ignore = false;                          // an "Ignore" line
  };
  std::vector<LineKeyPlace> keyPlaces;  // one per entry of the key list
  std::vector<Command> commands;        // one per entry of the command list
  // The check's outcome when it was made beside the database's read, for these lists and the
  // database's include levels.
  std::optional<CheckOutcome> check;
  LineRoom room;  // empty unless provided

  // Whether a line's command may be the name whose command-table index is nameEntry: a line
  // whose prepared entry differs cannot hold that name (names are matched exactly), so a walk
  // for one name compares the text of the other lines only.
  bool MayBe(size_t line, std::uint8_t nameEntry) const {
    return commands[line].entry == nameEntry;
  }

  // Built for exactly these lists.
  bool Fits(const ScriptLists& script) const {
    return keyPlaces.size() == script.keys.size() && commands.size() == script.commands.size();
  }
};

// Into how many slices a walk over a script's lines is cut to run at once: one for each 250,000
// lines, at least one, at most four.
size_t ScriptLineSlices(size_t lines);

// parts: into how many slices the lines are cut, each prepared on a thread of its own (the
// caller's takes the first); for a long script whose preparation another thread waits for.
PreparedLines PrepareLines(const utils::TextList& commands, const utils::TextList& keys,
                           const ParameterLists& parameters, size_t parts = 1);

// PrepareLines in two steps, for a start-up that has the commands long before the parameters:
// first the lines' room (keyCount key places, all kNowhere) and commands, then the key places.
PreparedLines PrepareLineCommands(const utils::TextList& commands, size_t keyCount,
                                  size_t parts = 1);
void PlaceLineKeys(PreparedLines& prepared, const utils::TextList& keys,
                   const ParameterLists& parameters, size_t parts = 1);

// Provides the room of the lines PrepareLineCommands prepared; left empty when there is no
// memory for it (the steps then make their own).
void ProvideLineRoom(PreparedLines& prepared) noexcept;

// A zeroed array of count entries: the room's own when it has that many (then the room is
// empty), else a new one.
template <typename T>
std::vector<T> TakeLineRoom(std::vector<T>& room, size_t count) {
  if (room.size() == count) return std::exchange(room, std::vector<T>{});
  return utils::FilledInLargePages<T>(count);
}

}  // namespace engine
