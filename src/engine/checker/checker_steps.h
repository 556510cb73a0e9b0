#pragma once

#include <optional>

#include "engine/checker/checker_state.h"

namespace engine::checker {

// The rules of each command, line by line; defines the variables lines store into. labels: the
// Label lines; names: the names known before the first line.
std::optional<CheckFailure> CheckLineRules(const CheckedScript& script, const LabelLines& labels,
                                           KnownNames& names);

}  // namespace engine::checker
