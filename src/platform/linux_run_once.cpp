/*
 * Every Add answers kNotSupported, whatever name and program it gets.
 */
#include "platform/linux_run_once.h"

namespace platform {

RunOnceResult LinuxRunOnceEntries::Add(const std::string& /*name*/,
                                       const std::vector<std::string>& /*program*/) {
  return RunOnceResult::kNotSupported;
}

}  // namespace platform
