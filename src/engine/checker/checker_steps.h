#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/checker/checker_state.h"

namespace engine::checker {

// The loop variable that a Next line (not commented out) ends, as its For Each line writes it.
struct LoopEnd {
  size_t line;
  std::string_view variable;
};

// The rules of each command, line by line; defines the variables lines store into, and first the
// names that persistent "Set Variable" lines (NAME$PELK$PELK$TRUE, commented out or not) keep.
// labels: the Label lines; loopEnds: those of the Next lines, in line order; names: the names
// known before, and after it those known where the check stopped. sliceCount: as slices for
// CheckScript.
std::optional<CheckFailure> CheckLineRules(const CheckedScript& script, const LabelLines& labels,
                                           const std::vector<LoopEnd>& loopEnds, KnownNames& names,
                                           size_t sliceCount);

}  // namespace engine::checker
