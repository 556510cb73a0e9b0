#pragma once

#include <string>
#include <string_view>

// Executables on signed media are stored with their first byte toggled by one fixed value, and
// every copy that brings one out of the media toggles it back (installed files, extracted media
// folders). The value must be the same wherever such media are written and read: it is part of
// the signed-media format, never to be changed on its own.
namespace native {

inline constexpr unsigned char kSignedMediaFirstByteToggle = 0x5A;

// Whether the build is signed media: the compile-time "#PELK_SIGNED#" as expanded, TRUE in any
// letter case. The overload without an argument expands it itself.
bool IsSignedMediaBuild(std::string_view expandedSignedFlag);
bool IsSignedMediaBuild();

// Toggles the first byte of a copy that this process may execute; any other file is left as it
// is. Raises IoError when the file cannot be read or written.
void ToggleSignedExecutable(const std::string& path);

// The same, only on a signed-media build: what every copy out of the media calls.
void UnscrambleSignedExecutable(const std::string& path);

}  // namespace native
