#include "utils/system_sound.h"

namespace utils {

void PlaySystemSound(std::string_view /*name*/) {
  // Linux has no system service that plays alert sounds by name, so there is nothing to play.
}

}  // namespace utils
