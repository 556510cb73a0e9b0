/*
 * Test registry: each call appends its arguments to registrations, in call order, and returns
 * answer unchanged.
 */
#include "platform/fake_bundle_registry.h"

namespace platform {

BundleRegistration FakeBundleRegistry::Register(const std::vector<std::string>& arguments,
                                                ProgramLauncher& /*launcher*/) {
  registrations.push_back(arguments);
  return answer;
}

}  // namespace platform
