/*
 * Gathers machine and system facts into one OSDetails record and caches it in a function-local
 * static. GetOSDetails fills the cache through Gather on its first call; after that it copies the
 * cache and refreshes only the uptime. GetLongBit and OSVersionAtLeast read the same cache.
 * ResetOSDetailsCacheForTesting empties it, so the next call gathers again.
 */
#include "utils/os_details.h"

#include <charconv>
#include <cstdio>
#include <tuple>

#include "platform/system_info.h"
#include "utils/macos_names.h"
#include "utils/processes.h"
#include "utils/text_case.h"

namespace utils {
namespace {

// The runtime's real window backend is Qt 6; its display name, as a widget set, is "qt6".
constexpr std::string_view kWidgetSetDisplayName = "qt6";

OSDetails& Cache() {
  static OSDetails cache;
  return cache;
}

// Answers a view into the same text, so no copy is made. Empty or all-blank input gives an empty
// view; "64\n" gives "64".
std::string_view TrimWhiteSpace(std::string_view text) {
  const char* blanks = " \t\r\n\v\f";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

void Gather(OSDetails& details) {
  platform::SystemInfo& system = platform::GetSystemInfo();
  details.processorCount = system.ProcessorCount();
  // Example: 17179869184 bytes divided by 2^30 give 16.0.
  details.physicalMemoryGB = static_cast<double>(system.PhysicalMemoryBytes()) / (1ULL << 30);
  details.longBit = GetLongBit();
  details.uptime = system.UptimeSeconds();
  details.versionText = system.VersionText();
  const platform::SystemVersion version = system.Version();
  details.majorVersion = version.major;
  details.minorVersion = version.minor;
  details.patchVersion = version.patch;
  // Not GetMacOSName: at version 0 it would ask for these very details again.
  details.osName = MacOSNameOfVersion(version.major, version.minor);
  details.hostName = system.HostName();
  details.userName = system.UserName();
  details.fullUserName = system.FullUserName();
  details.widgetSetName = WidgetSetName();
  details.architecture = GetArchitectureName();
  details.cpuBrand = GetCPUBrand();
  // Set last, so the record counts as filled only after every field is written.
  details.filled = true;
}

}  // namespace

void GetOSDetails(OSDetails& details) {
  OSDetails& cache = Cache();
  // The uptime is refreshed in the cache itself, then the whole record is copied out.
  if (cache.filled) {
    cache.uptime = platform::GetSystemInfo().UptimeSeconds();
    details = cache;
    return;
  }
  // Cleared first, so nothing the caller left in details can reach the cache.
  details = OSDetails();
  Gather(details);
  cache = details;
}

int GetLongBit() {
  // Once the cache is filled, getconf is not run again. Inside Gather the cache is still empty, so
  // the tool runs there.
  if (Cache().filled) return Cache().longBit;
  std::string output;
  // Any non-zero raw wait status gives -1 without parsing.
  if (RunProgramOutput("getconf", {"LONG_BIT"}, false, true, output) != 0) return -1;
  return ParseLongBit(output);
}

int ParseLongBit(std::string_view output) {
  const std::string_view text = TrimWhiteSpace(output);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first non-digit, so the end check rejects a partial number. " 64\n"
  // gives 64, but "64x" gives -1.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return -1;
  return value;
}

std::string GetCPUBrand() {
  std::string brand = platform::GetSystemInfo().CPUBrand();
  return brand.empty() ? "Unknown CPU" : brand;
}

std::string GetArchitectureName() {
  std::string name = platform::GetSystemInfo().Architecture();
  return name.empty() ? "Unknown Architecture" : name;
}

bool OSVersionAtLeast(int major, int minor, int patch) {
  OSDetails details;
  GetOSDetails(details);
  // std::tie compares in order and stops at the first difference. Asking 13.4.1 >= 13.5.0 gives
  // false, because minor 4 < 5 decides before the patch is looked at.
  return std::tie(details.majorVersion, details.minorVersion, details.patchVersion) >=
         std::tie(major, minor, patch);
}

// "qt6" gives "QT6 widgetset".
std::string WidgetSetName() { return UpperCase(kWidgetSetDisplayName) + " widgetset"; }

std::string OSSummaryText(const OSDetails& details, bool oneFactPerLine) {
  char memory[32];
  std::snprintf(memory, sizeof(memory), "%.1f GB", details.physicalMemoryGB);
  const std::string facts[] = {details.osName,
                               details.versionText,
                               details.architecture,
                               details.cpuBrand,
                               std::to_string(details.processorCount) + " processors",
                               memory,
                               details.widgetSetName};
  const std::string separator = oneFactPerLine ? "\n" : ", ";
  std::string text;
  for (const std::string& fact : facts) {
    // The separator goes only between facts. An empty fact before any text is dropped without a
    // separator, while a later empty fact leaves two separators in a row.
    if (!text.empty()) text += separator;
    text += fact;
  }
  return text;
}

void ResetOSDetailsCacheForTesting() { Cache() = OSDetails(); }

}  // namespace utils
