/*
 * Hands out the rebooter through its service slot, a LinuxRebooter made on first use unless
 * another is installed.
 */
#include "platform/reboot.h"

#include "platform/linux_rebooter.h"

namespace platform {

Rebooter& GetRebooter() { return ServiceSlot<Rebooter>::Get<LinuxRebooter>(); }

void SetRebooter(Rebooter* rebooter) { ServiceSlot<Rebooter>::Set(rebooter); }

}  // namespace platform
