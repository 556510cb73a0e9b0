/*
 * Supplies the recursive registration arguments and the registry in use, the Linux one unless a
 * test installed another.
 */
#include "platform/bundle_registry.h"

#include "platform/linux_bundle_registry.h"

namespace platform {

std::vector<std::string> RegisterFolderArguments(const std::string& folder) {
  return {"-R", folder};
}

BundleRegistry& GetBundleRegistry() {
  return ServiceSlot<BundleRegistry>::Get<LinuxBundleRegistry>();
}

}  // namespace platform
