#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Bounds for values that refer to themselves: enough for any sane nesting.
constexpr int kHashExpansionMaxPasses = 64;
constexpr size_t kHashExpansionMaxLength = 1 << 20;

struct HashExpansion {
  std::string text;
  bool boundReached = false;  // a bound above stopped the expansion
};

// Every "#NAME#" (name ignoring case) replaced by its value from the pairs list, pass after pass
// while the text still holds "#" and changes, until a bound stops it. At the length bound the
// text is as it stood before the replacement that would have passed it.
HashExpansion ExpandCompilerVariablesBounded(std::string_view text,
                                             const std::vector<std::string>& pairs);

// Replaces every "#NAME#" (name ignoring case) by its build-time value from the pairs list
// (name, value, name, value, ...), again and again while the text still changes. A value that
// holds its own placeholder stops after a bounded amount of work. Unknown names stay.
std::string ExpandCompilerVariablesWith(std::string_view text,
                                        const std::vector<std::string>& pairs);

// The same with the setup database's compiler variables.
std::string ExpandCompilerVariables(std::string_view text);

}  // namespace engine
