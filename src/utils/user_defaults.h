#pragma once

#include <string>
#include <string_view>

namespace utils {

// The text the user's preferences hold under key; empty when there is none.
std::string UserDefaultText(std::string_view key);

// True when the user chose the dark appearance.
bool IsDarkMode();

}  // namespace utils
