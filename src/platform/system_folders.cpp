/*
 * Serves the folders through a slot of const SystemFolders, by default a LinuxSystemFolders on the
 * real machine's empty root.
 */
#include "platform/system_folders.h"

#include <utility>

#include "platform/linux_system_folders.h"

namespace platform {

const SystemFolders& CurrentSystemFolders() {
  return ServiceSlot<const SystemFolders>::Get<const LinuxSystemFolders>();
}

// folders_ is set first, so the slot is given the object this guard owns.
ScopedSystemFolders::ScopedSystemFolders(std::unique_ptr<SystemFolders> folders)
    : folders_(std::move(folders)), installed_(folders_.get()) {}

}  // namespace platform
