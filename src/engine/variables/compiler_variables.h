#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Replaces every "#NAME#" (name ignoring case) by its build-time value from the pairs list
// (name, value, name, value, ...), again and again while the text still changes. A value that
// holds its own placeholder stops after a bounded amount of work. Unknown names stay.
std::string ExpandCompilerVariablesWith(std::string_view text,
                                        const std::vector<std::string>& pairs);

// The same with the setup database's compiler variables.
std::string ExpandCompilerVariables(std::string_view text);

}  // namespace engine
