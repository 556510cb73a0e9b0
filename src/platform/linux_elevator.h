#pragma once

#include "platform/elevation.h"

namespace platform {

// Names a program to use in place of pkexec (end-to-end tests); it gets the same arguments.
constexpr const char* kElevationHelperVariable = "ZELTSTUB_ELEVATION_HELPER";

// Elevation through polkit: pkexec runs the program as root after asking the user. pkexec
// clears the environment, so the display variables travel through "env NAME=value ...".
class LinuxElevator : public Elevator {
 public:
  ElevationResult RunElevated(const std::string& executable,
                              const std::vector<std::string>& arguments, bool wait,
                              ProgramLauncher& launcher) override;

  // The command vector handed to the launcher: pkexec (or the helper), env with the display
  // variables that are set, the program and its arguments.
  static std::vector<std::string> ElevationCommand(const std::string& executable,
                                                   const std::vector<std::string>& arguments);
};

}  // namespace platform
