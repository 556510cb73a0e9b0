#pragma once

#include <array>
#include <cstdint>
#include <string>

// The version information of installed files. Programs here carry it the way application
// bundles do: as the CFBundleVersion of the bundle's Info.plist.
namespace utils {

using FileVersion = std::array<std::uint32_t, 4>;

// The version of a bundle folder (its Contents/Info.plist) or of a program in a bundle's
// Contents/MacOS folder (the bundle's Info.plist). True when version information was found; the
// parts stay 0 when its text is not up to four numbers joined by ".". False, with all parts 0,
// for a file without version information.
bool GetFileVersion(const std::string& path, FileVersion& version);

// The parts as unsigned decimals joined by ".".
std::string FileVersionText(const FileVersion& version);

}  // namespace utils
