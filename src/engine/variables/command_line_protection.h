#pragma once

#include <string_view>

namespace engine {

// The source tags with which the interpreter injects the command-line values; only a write that
// carries the matching tag (compared exactly) may change a protected variable.
inline constexpr std::string_view kInjectAssignmentsTag = "Inject Override Command Line";
inline constexpr std::string_view kInjectOverridesTag = "Inject Override Command Line Ex";

// Whether a script write of the variable (name already upper-cased) with this source tag must be
// skipped: a name=value argument protects its variable in silent runs, a name:value argument
// always.
bool IsProtectedFromScript(std::string_view upperName, std::string_view sourceTag);

}  // namespace engine
