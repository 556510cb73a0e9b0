#pragma once

#include <string>

// Executables of signed media carry their first byte scrambled; copying them out of the media
// passes that byte through the scramble once more.
namespace native {

// The byte the first byte of a signed medium's executable is combined with (exclusive or).
inline constexpr unsigned char kSignedMediaScrambleByte = 0x5a;

// Whether the build is of signed media ("#PELK_SIGNED#" expands to TRUE, in any case).
bool IsSignedMediaBuild();

// On a signed-media build, an executable (for this process) file gets its first byte passed
// through the scramble; other files and other builds stay as they are. Raises utils::IoError
// when the file cannot be changed.
void UnscrambleSignedExecutable(const std::string& path);

}  // namespace native
