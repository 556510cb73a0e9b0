#pragma once

#include <string>
#include <string_view>

#include "platform/system_info.h"

namespace platform {

// Reads the facts where Linux keeps them: sysconf, clock_gettime, uname, gethostname, the
// password database, /etc/os-release and /proc/cpuinfo. Every call asks the system afresh.
class LinuxSystemInfo : public SystemInfo {
 public:
  int ProcessorCount() override;
  std::uint64_t PhysicalMemoryBytes() override;
  double UptimeSeconds() override;
  std::string VersionText() override;  // "Linux", the kernel release and its build text
  SystemVersion Version() override;    // the kernel release's numbers
  std::string SystemName() override;   // the distribution's PRETTY_NAME
  std::string HostName() override;
  std::string UserName() override;
  std::string FullUserName() override;
  std::string CPUBrand() override;
  std::string Architecture() override;  // uname's machine: x86_64, aarch64, ...

  // The leading "major.minor.patch" numbers of a kernel release such as "6.1.0-18-amd64";
  // missing parts are 0, and all are 0 when the release does not begin with a number.
  static SystemVersion VersionFromRelease(std::string_view release);

  // PRETTY_NAME of an os-release text, its quoting removed; "Linux" when it has none, which is
  // the default os-release itself prescribes.
  static std::string NameFromOsRelease(std::string_view osRelease);

  // The first "model name" of a /proc/cpuinfo text, else its "Hardware" or "Processor" line
  // (ARM kernels); empty when there is none.
  static std::string BrandFromCpuInfo(std::string_view cpuInfo);

  // The full-name part of a password-database comment field (before the first ","); the
  // account name when that part is empty.
  static std::string FullNameFromGecos(std::string_view gecos, const std::string& account);
};

}  // namespace platform
