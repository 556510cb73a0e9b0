#pragma once

#include "platform/bundle_registry.h"

namespace platform {

// Linux desktops find applications through .desktop files, not through a bundle registry:
// there is nothing to register, and nothing is run.
class LinuxBundleRegistry : public BundleRegistry {
 public:
  BundleRegistration Register(const std::vector<std::string>& arguments,
                              ProgramLauncher& launcher) override;
};

}  // namespace platform
