#include "platform/elevation.h"

#include <atomic>

#include "platform/linux_elevator.h"

namespace platform {
namespace {

std::atomic<Elevator*>& Installed() {
  static std::atomic<Elevator*> installed{nullptr};
  return installed;
}

}  // namespace

Elevator& GetElevator() {
  static LinuxElevator real;
  Elevator* installed = Installed().load();
  return installed ? *installed : real;
}

void SetElevator(Elevator* elevator) { Installed().store(elevator); }

ScopedElevator::ScopedElevator(Elevator& elevator) : previous_(Installed().exchange(&elevator)) {}

ScopedElevator::~ScopedElevator() { Installed().store(previous_); }

}  // namespace platform
