#pragma once

#include <string>
#include <vector>

#include "platform/program_launcher.h"
#include "platform/service_slot.h"

// The system's registry of application bundles (which bundle opens which documents, with which
// icon): a bundle written or changed on disk is registered again so that the desktop sees it.
namespace platform {

enum class BundleRegistration {
  kDone,        // the registration tool ran and reported success
  kFailed,      // it could not be started or reported a failure
  kNoRegistry,  // this system keeps no such registry: nothing was run
};

class BundleRegistry {
 public:
  virtual ~BundleRegistry() = default;

  // Runs the registration tool with the arguments, each passed as it is (never a command text),
  // without a window, and waits for it.
  virtual BundleRegistration Register(const std::vector<std::string>& arguments,
                                      ProgramLauncher& launcher) = 0;
};

// The arguments that register every bundle below the folder again, recursively.
std::vector<std::string> RegisterFolderArguments(const std::string& folder);

// The registry in use: the real one unless a test installed another.
BundleRegistry& GetBundleRegistry();
using ScopedBundleRegistry = ServiceSlot<BundleRegistry>::Scoped;

}  // namespace platform
