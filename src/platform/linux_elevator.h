#pragma once

#include "platform/elevation.h"

namespace platform {

// Elevation through polkit: pkexec runs the program as root after asking the user. pkexec
// clears the environment and starts in root's home folder, so the display variables, the
// caller's environment entries and the current folder travel through
// "env --chdir=FOLDER NAME=value ...".
class LinuxElevator : public Elevator {
 public:
  // elevationProgram: pkexec; end-to-end tests build a runtime of their own that installs an
  // elevator with a stand-in (it gets the same arguments). The shipped program never reads
  // its elevation program from outside.
  explicit LinuxElevator(std::string elevationProgram = "pkexec");

  ElevationResult RunElevated(const std::string& executable,
                              const std::vector<std::string>& arguments, bool wait,
                              ProgramLauncher& launcher,
                              const std::vector<std::string>& environment) override;

  // The command vector handed to the launcher: the elevation program, env with the current
  // folder, the display variables that are set and the environment entries, the program and
  // its arguments.
  std::vector<std::string> ElevationCommand(const std::string& executable,
                                            const std::vector<std::string>& arguments,
                                            const std::vector<std::string>& environment) const;

 private:
  std::string elevationProgram_;
};

}  // namespace platform
