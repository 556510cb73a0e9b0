/*
 * Registers nothing on Linux: every call answers kNoRegistry and runs no program.
 */
#include "platform/linux_bundle_registry.h"

namespace platform {

BundleRegistration LinuxBundleRegistry::Register(const std::vector<std::string>& /*arguments*/,
                                                 ProgramLauncher& /*launcher*/) {
  return BundleRegistration::kNoRegistry;
}

}  // namespace platform
