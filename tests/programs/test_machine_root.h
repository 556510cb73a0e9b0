#pragma once

#include <cstdlib>
#include <memory>

#include "platform/linux_system_folders.h"
#include "platform/system_folders.h"

namespace testing_programs {

// The environment variable that names the folder the test runtimes treat as the machine's "/"
// for their machine-wide folders (/etc, /usr/local/share, /opt, ...).
constexpr const char* kMachineRootVariable = "ZELT_TEST_MACHINE_ROOT";

// Installs the machine's folders below that folder for the lifetime of the answer; nothing when
// the variable is not set.
inline std::unique_ptr<platform::ScopedSystemFolders> InstallTestMachineRoot() {
  const char* root = std::getenv(kMachineRootVariable);
  if (root == nullptr || *root == '\0') return nullptr;
  return std::make_unique<platform::ScopedSystemFolders>(
      std::make_unique<platform::LinuxSystemFolders>(root));
}

}  // namespace testing_programs
