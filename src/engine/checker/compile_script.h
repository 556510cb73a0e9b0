#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/script_lists.h"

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

// -1 with "Script compiled successfully" for a sound script; otherwise the 0-based index of
// the first faulty line (or kUnbalancedBlocks) and a message naming the fault. Uses the variable
// store as its table of known names: it empties the store and leaves the names it defined.
std::int32_t CompileScript(const ScriptLists& script, const ParameterLists& parameters,
                           std::string& message);
// The same with the places of the lines' keys already found (FindLineKeys).
std::int32_t CompileScript(const ScriptLists& script, const ParameterLists& parameters,
                           const std::vector<LineKeyPlace>& keyPlaces, std::string& message);

// True when the text, after everything up to its last "/" or "\", holds none of \ / : * ? " < > |.
bool IsLegalFileName(std::string_view text);

}  // namespace engine
