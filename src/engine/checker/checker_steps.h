#pragma once

#include <optional>
#include <string>

#include "engine/checker/checker_state.h"

// The steps of the script check, run in this order; the first failure ends the check.
namespace engine::checker {

// Block nesting line by line, then the numbers of openers and closers of each kind.
std::optional<CheckFailure> CheckScopes(const CheckedScript& script);

// The Label lines (commented-out ones included) by name, compared ignoring case; a name given
// twice fails.
std::optional<CheckFailure> CollectLabels(const CheckedScript& script, LabelLines& labels);

// Names that a persistent "Set Variable" (NAME$PELK$PELK$TRUE) makes known from the start.
void DefinePersistentVariables(const CheckedScript& script);

// The rules of each command, line by line; defines the variables lines store into.
std::optional<CheckFailure> CheckLineRules(const CheckedScript& script, const LabelLines& labels);

// Only dialog displays (and comments) inside a Wizard Loop.
std::optional<CheckFailure> CheckWizardLoops(const CheckedScript& script);

}  // namespace engine::checker
