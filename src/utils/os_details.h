#pragma once

#include <string>
#include <string_view>

// Facts about the machine and the running system, gathered once per run; only the uptime is
// read afresh on every request. Used from the main thread only: the cache has no lock.
namespace utils {

struct OSDetails {
  int processorCount = 0;
  double physicalMemoryGB = 0;  // bytes / 2^30, not rounded
  int longBit = 0;              // GetLongBit
  double uptime = 0;            // seconds since the system started
  std::string versionText;
  int majorVersion = 0;
  int minorVersion = 0;
  int patchVersion = 0;
  std::string osName;  // the running system's name (see MacOSNameOfVersion)
  std::string hostName;
  std::string userName;
  std::string fullUserName;
  bool filled = false;  // the record holds gathered values
  std::string widgetSetName;
  std::string cpuBrand;      // GetCPUBrand
  std::string architecture;  // GetArchitectureName
};

// Copies the cached facts into details, gathering them first on the first call.
void GetOSDetails(OSDetails& details);

// The processor word size that "getconf LONG_BIT" prints; -1 when that is not an integer.
// Answered from the cache once it is filled.
int GetLongBit();

// The tool's output with white space trimmed as a decimal integer; -1 when it is none.
int ParseLongBit(std::string_view output);

// The processor's brand text, or "Unknown CPU".
std::string GetCPUBrand();

// The machine architecture name (x86_64, aarch64, ...), or "Unknown Architecture".
std::string GetArchitectureName();

// True when the running version is at least major.minor.patch (major compared first).
bool OSVersionAtLeast(int major, int minor, int patch);

// The display name of the window toolkit the runtime is built for, upper-cased, followed by
// " widgetset".
std::string WidgetSetName();

// Chosen facts (name, version, architecture, processor, memory, widget set) joined by ", ",
// or one per line.
std::string OSSummaryText(const OSDetails& details, bool oneFactPerLine);

// Empties the cache so that the next GetOSDetails gathers afresh (tests only).
void ResetOSDetailsCacheForTesting();

}  // namespace utils
