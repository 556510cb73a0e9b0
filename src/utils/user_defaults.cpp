#include "utils/user_defaults.h"

#include "utils/text_case.h"

namespace utils {

std::string UserDefaultText(std::string_view /*key*/) {
  // Linux has no per-user defaults database that desktop programs share, so no key has a value.
  return {};
}

bool IsDarkMode() { return ContainsIgnoreCase(UserDefaultText("AppleInterfaceStyle"), "DARK"); }

}  // namespace utils
