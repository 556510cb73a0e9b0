#pragma once

#include <cstdint>
#include <string>

#include "platform/service_slot.h"

// Facts about the machine, the running system and the current user, as the system reports them.
namespace platform {

struct SystemVersion {
  int major = 0;  // 0 when the system's version could not be read
  int minor = 0;
  int patch = 0;
};

class SystemInfo {
 public:
  virtual ~SystemInfo() = default;

  virtual int ProcessorCount() = 0;
  virtual std::uint64_t PhysicalMemoryBytes() = 0;
  virtual double UptimeSeconds() = 0;     // since the system started
  virtual std::string VersionText() = 0;  // the system's version as a person reads it
  virtual SystemVersion Version() = 0;
  // The name the installed system gives itself; empty when it gives none.
  virtual std::string SystemName() = 0;
  virtual std::string HostName() = 0;
  virtual std::string UserName() = 0;      // account name of the effective user
  virtual std::string FullUserName() = 0;  // the user's full name
  virtual std::string CPUBrand() = 0;      // empty when unknown
  virtual std::string Architecture() = 0;  // machine architecture name; empty when unknown
};

// The source in use: the real one unless another was installed.
SystemInfo& GetSystemInfo();

// Installs a source (tests); nullptr puts the real one back. The caller keeps ownership.
void SetSystemInfo(SystemInfo* info);

// Installs a source for the lifetime of the object, then restores the previous one.
using ScopedSystemInfo = ServiceSlot<SystemInfo>::Scoped;

}  // namespace platform
