#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/program_launcher.h"
#include "platform/service_slot.h"

// Running a program with administrator rights.
namespace platform {

// The status of a refused authorisation or of a program that could not be started.
constexpr int kElevationRefusedStatus = 12;

// The most arguments an elevated program's whole command vector may hold.
constexpr size_t kMaxElevatedArguments = 10000;

struct ElevationResult {
  bool started = false;                  // the program ran with administrator rights
  int status = kElevationRefusedStatus;  // raw wait status when waited for, else 0
};

class Elevator {
 public:
  virtual ~Elevator() = default;

  // Runs the program with the arguments in order with administrator rights, asking the user
  // for them when needed; waits for it when asked. environment: "NAME=value" entries the program
  // gets besides what the elevation keeps (the caller's context it must know).
  virtual ElevationResult RunElevated(const std::string& executable,
                                      const std::vector<std::string>& arguments, bool wait,
                                      ProgramLauncher& launcher,
                                      const std::vector<std::string>& environment) = 0;
};

// The elevator in use: the real one unless another was installed.
Elevator& GetElevator();

// Installs an elevator (tests); nullptr puts the real one back. The caller keeps ownership.
void SetElevator(Elevator* elevator);

// Installs an elevator for the lifetime of the object, then restores the previous one.
using ScopedElevator = ServiceSlot<Elevator>::Scoped;

}  // namespace platform
