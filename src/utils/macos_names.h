#pragma once

#include <array>
#include <string>
#include <string_view>

// Marketing names of macOS releases, and the name of the running system.
namespace utils {

// Indexed by minor version (major 10, minor 0 to 15).
inline constexpr std::array<std::string_view, 16> MacOS10Names = {
    "Mac OS X Cheetah",   "Mac OS X Puma",     "Mac OS X Jaguar",       "Mac OS X Panther",
    "Mac OS X Tiger",     "Mac OS X Leopard",  "Mac OS X Snow Leopard", "OS X Lion",
    "OS X Mountain Lion", "OS X Mavericks",    "OS X Yosemite",         "OS X El Capitan",
    "macOS Sierra",       "macOS High Sierra", "macOS Mojave",          "macOS Catalina"};
// Minor 0 only.
inline constexpr std::array<std::string_view, 1> MacOS11Names = {"macOS Big Sur"};
inline constexpr std::array<std::string_view, 1> MacOS12Names = {"macOS Monterey"};
inline constexpr std::array<std::string_view, 1> MacOS13Names = {"macOS Ventura"};

// The name the tables give a macOS version, else "macOS major.minor" (so 13.4 gives
// "macOS 13.4", not the name of release 13).
std::string MacOSNameFromTables(int major, int minor);

// The installed system's own name when it gives one (it names the running system, whatever
// version is asked for), else MacOSNameFromTables. Never looks up the running version, so
// gathering the OS details can use it.
std::string MacOSNameOfVersion(int major, int minor);

// As MacOSNameOfVersion; major 0 stands for the running version.
std::string GetMacOSName(int major, int minor);

}  // namespace utils
