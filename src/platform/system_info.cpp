/*
 * Hands out the system facts through their service slot, LinuxSystemInfo unless a caller installed
 * another source.
 */
#include "platform/system_info.h"

#include "platform/linux_system_info.h"

namespace platform {

SystemInfo& GetSystemInfo() { return ServiceSlot<SystemInfo>::Get<LinuxSystemInfo>(); }

void SetSystemInfo(SystemInfo* info) { ServiceSlot<SystemInfo>::Set(info); }

}  // namespace platform
