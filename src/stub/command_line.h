#pragma once

#include <string>
#include <vector>

namespace stub {

// What the process arguments ask of the setup.
struct CommandLineSwitches {
  bool silent = false;                   // "s" or "qn" after "-" or "/"
  std::string mediaSwitchValue;          // "/m=" or "-m=", the first one
  std::string logFileName;               // "/l=" or "-l=", the first one, made absolute
  std::vector<std::string> assignments;  // NAME, value, ... from name=value
  std::vector<std::string> overrides;    // NAME, value, ... from name:value
};

// arguments: the process arguments 1 to n; currentFolder: what a relative log path is taken
// relative to. The "/m=" and "/l=" switches count only at the start of an argument, so an
// assignment such as DIR=/x/m=1 stays an assignment.
CommandLineSwitches ParseCommandLine(const std::vector<std::string>& arguments,
                                     const std::string& currentFolder);

}  // namespace stub
