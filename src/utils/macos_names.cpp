/*
 * Turns a macOS version into a display name. The header's tables are chosen by major version and
 * indexed by minor version, with a "macOS major.minor" text when they have no entry. Both public
 * entry points prefer the system's own name to the tables. GetMacOSName looks up the running
 * version through GetOSDetails only for major 0 when the system gives no name.
 */
#include "utils/macos_names.h"

#include "platform/system_info.h"
#include "utils/os_details.h"

namespace utils {
namespace {

template <size_t N>
std::string Entry(const std::array<std::string_view, N>& names, int minor) {
  // A minor version outside the table answers empty. Example: 11.1, where only index 0 exists,
  // makes the caller fall back to "macOS 11.1".
  if (minor < 0 || static_cast<size_t>(minor) >= N) return {};
  return std::string(names[static_cast<size_t>(minor)]);
}

std::string TableName(int major, int minor) {
  switch (major) {
    case 10:
      return Entry(MacOS10Names, minor);
    case 11:
      return Entry(MacOS11Names, minor);
    case 12:
      return Entry(MacOS12Names, minor);
    case 13:
      return Entry(MacOS13Names, minor);
    default:
      return {};
  }
}

}  // namespace

std::string MacOSNameFromTables(int major, int minor) {
  std::string name = TableName(major, minor);
  if (!name.empty()) return name;
  return "macOS " + std::to_string(major) + "." + std::to_string(minor);
}

std::string MacOSNameOfVersion(int major, int minor) {
  std::string own = platform::GetSystemInfo().SystemName();
  return own.empty() ? MacOSNameFromTables(major, minor) : own;
}

std::string GetMacOSName(int major, int minor) {
  // The running version only matters when the system gives no name of its own.
  if (major == 0 && platform::GetSystemInfo().SystemName().empty()) {
    OSDetails details;
    GetOSDetails(details);
    major = details.majorVersion;
    minor = details.minorVersion;
  }
  return MacOSNameOfVersion(major, minor);
}

}  // namespace utils
