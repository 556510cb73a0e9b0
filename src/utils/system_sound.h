#pragma once

#include <string_view>

namespace utils {

// Plays the named system alert sound where the system offers such sounds.
void PlaySystemSound(std::string_view name);

}  // namespace utils
