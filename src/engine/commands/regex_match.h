#pragma once

#include <string>

namespace engine {

class ScriptRun;

// Whether the regular expression matches somewhere in text (UTF-8; invalid bytes in the text
// never match a character). A malformed expression, or one that needs more backtracking than the
// match limit allows, raises utils::RuntimeError: a script cannot freeze the wizard.
bool MatchesRegularExpression(const std::string& expression, const std::string& text);

void RunMatchRegularExpression(ScriptRun& run);

}  // namespace engine
