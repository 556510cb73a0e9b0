#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/interpreter/prepared_lines.h"
#include "engine/script_lists.h"
#include "utils/text_list.h"

// The check a script passes before its first line runs: balanced and properly nested blocks,
// Break and Continue inside loops, unique top-level labels that every GoTo Label finds, result
// variables where commands store one, variables defined before conditions and variable
// commands use them, sound "Evaluate Expression" syntax, legal Web Media Block names, only
// dialog displays inside a Wizard Loop, and "Halt Compilation".
namespace engine {

// The answer when a kind of block is opened and closed a different number of times.
constexpr std::int32_t kUnbalancedBlocks = 2147483644;
// The answer of a sound script.
constexpr std::int32_t kScriptSound = -1;

// The include levels (item 24) of the script; asked only when a line needs them.
using IncludeLevelsSource = std::function<const utils::TextList&()>;

// The check itself: -1 with "Script compiled successfully" for a sound script; otherwise the
// 0-based index of the first faulty line (or kUnbalancedBlocks) and a message naming the fault.
// It reads nothing but its arguments, so it may run on any thread: its table of known names is
// its own, and the outcome lists the names it leaves known. Raises when the lists are broken.
// slices: into how many slices the line rules are cut, each checked on a thread of its own
// (0: by the script's length, one per 250,000 lines, at most four). endsRoom: zeroed room for
// the check's line ends (PreparedLines::room.checkEnds), used when it fits.
CheckOutcome CheckScript(const ScriptLists& script, const ParameterLists& parameters,
                         const PreparedLines& prepared, const IncludeLevelsSource& includeLevels,
                         size_t slices = 0, std::vector<std::uint32_t> endsRoom = {});

// The check for a run: the outcome that the prepared lines carry, else CheckScript with the
// include levels of Globals().database. Answers and sets message as CheckScript; empties the
// variable store and leaves the names the check knows there (empty, tagged "Compilation").
std::int32_t CompileScript(const ScriptLists& script, const ParameterLists& parameters,
                           const PreparedLines& prepared, std::string& message);
// The same with the lines prepared here.
std::int32_t CompileScript(const ScriptLists& script, const ParameterLists& parameters,
                           std::string& message);

// True when the text, after everything up to its last "/" or "\", holds none of \ / : * ? " < > |.
bool IsLegalFileName(std::string_view text);

}  // namespace engine
