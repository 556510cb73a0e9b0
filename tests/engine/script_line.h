#pragma once

#include <initializer_list>
#include <string>

namespace testing_support {

// One script line in the harness format: the command and its fields joined by TAB.
inline std::string ScriptLine(std::initializer_list<std::string> parts) {
  std::string line;
  bool first = true;
  for (const std::string& part : parts) {
    if (!first) line += '\t';
    line += part;
    first = false;
  }
  return line;
}

}  // namespace testing_support
