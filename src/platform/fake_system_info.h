#pragma once

#include <map>
#include <string>

#include "platform/system_info.h"

namespace platform {

// Answers the values a test set and counts how often each fact was asked for.
class FakeSystemInfo : public SystemInfo {
 public:
  int ProcessorCount() override;
  std::uint64_t PhysicalMemoryBytes() override;
  double UptimeSeconds() override;  // answers uptime, then advances it by uptimeStep
  std::string VersionText() override;
  SystemVersion Version() override;
  std::string SystemName() override;
  std::string HostName() override;
  std::string UserName() override;
  std::string FullUserName() override;
  std::string CPUBrand() override;
  std::string Architecture() override;

  // How often the fact of that method name was asked for.
  int Calls(const std::string& fact) const;

  int processorCount = 4;
  std::uint64_t physicalMemoryBytes = 8ULL << 30;
  double uptime = 100.0;
  double uptimeStep = 1.5;
  std::string versionText = "Test OS 12.0.0";
  SystemVersion version{12, 0, 0};
  std::string systemName;
  std::string hostName = "testhost";
  std::string userName = "tester";
  std::string fullUserName = "Test User";
  std::string cpuBrand = "Test CPU";
  std::string architecture = "testarch";

 private:
  void Count(const std::string& fact) { ++calls_[fact]; }
  std::map<std::string, int> calls_;
};

}  // namespace platform
