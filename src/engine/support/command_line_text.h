#pragma once

#include <string>

namespace engine {

// The process arguments 1 to the last, each followed by "$NEWLINE$"; empty without arguments.
// (What "Get Environment" answers for an empty name; CMDLINE is the start-up's own text.)
std::string BuildCommandLineText();

}  // namespace engine
