#pragma once

#include <string>
#include <vector>

#include "platform/bundle_registry.h"

namespace platform {

// Records the arguments of every registration and answers what the test set; runs nothing.
class FakeBundleRegistry : public BundleRegistry {
 public:
  BundleRegistration Register(const std::vector<std::string>& arguments,
                              ProgramLauncher& launcher) override;

  BundleRegistration answer = BundleRegistration::kDone;
  std::vector<std::vector<std::string>> registrations;
};

}  // namespace platform
