/*
 * Gives the elevator in use, the Linux one by default, and lets tests replace it.
 */
#include "platform/elevation.h"

#include "platform/linux_elevator.h"

namespace platform {

Elevator& GetElevator() { return ServiceSlot<Elevator>::Get<LinuxElevator>(); }

void SetElevator(Elevator* elevator) { ServiceSlot<Elevator>::Set(elevator); }

}  // namespace platform
