/*
 * Test system info: each fact returns its preset field and passes the method's name to Count, and
 * Calls reads the tally kept in calls_. UptimeSeconds also moves its value forward on each call.
 */
#include "platform/fake_system_info.h"

namespace platform {

int FakeSystemInfo::ProcessorCount() {
  Count("ProcessorCount");
  return processorCount;
}

std::uint64_t FakeSystemInfo::PhysicalMemoryBytes() {
  Count("PhysicalMemoryBytes");
  return physicalMemoryBytes;
}

double FakeSystemInfo::UptimeSeconds() {
  Count("UptimeSeconds");
  // The value before the step is returned: with uptime 10 and uptimeStep 5, successive calls give
  // 10, 15, 20.
  const double answer = uptime;
  uptime += uptimeStep;
  return answer;
}

std::string FakeSystemInfo::VersionText() {
  Count("VersionText");
  return versionText;
}

SystemVersion FakeSystemInfo::Version() {
  Count("Version");
  return version;
}

std::string FakeSystemInfo::SystemName() {
  Count("SystemName");
  return systemName;
}

std::string FakeSystemInfo::HostName() {
  Count("HostName");
  return hostName;
}

std::string FakeSystemInfo::UserName() {
  Count("UserName");
  return userName;
}

std::string FakeSystemInfo::FullUserName() {
  Count("FullUserName");
  return fullUserName;
}

std::string FakeSystemInfo::CPUBrand() {
  Count("CPUBrand");
  return cpuBrand;
}

std::string FakeSystemInfo::Architecture() {
  Count("Architecture");
  return architecture;
}

int FakeSystemInfo::Calls(const std::string& fact) const {
  const auto found = calls_.find(fact);
  // A fact never asked for gives 0, and looking it up adds no entry.
  return found == calls_.end() ? 0 : found->second;
}

}  // namespace platform
