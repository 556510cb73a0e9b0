/*
 * Declares a test elevator that keeps every request it gets and answers each one with a single
 * preset result.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/elevation.h"

namespace platform {

// Records every request and answers what the test set; starts nothing.
class FakeElevator : public Elevator {
 public:
  // One call's inputs, kept so a test can check what would have been run.
  struct Request {
    std::string executable;
    std::vector<std::string> arguments;
    bool wait = false;
    std::vector<std::string> environment;
  };

  ElevationResult RunElevated(const std::string& executable,
                              const std::vector<std::string>& arguments, bool wait,
                              ProgramLauncher& launcher,
                              const std::vector<std::string>& environment) override;

  // By default every request counts as started, with status 0.
  ElevationResult answer{true, 0};
  // Requests in the order they were made.
  std::vector<Request> requests;
};

}  // namespace platform
