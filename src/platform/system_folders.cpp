#include "platform/system_folders.h"

#include <atomic>

#include "platform/linux_system_folders.h"

namespace platform {
namespace {

std::atomic<const SystemFolders*>& Installed() {
  static std::atomic<const SystemFolders*> installed{nullptr};
  return installed;
}

}  // namespace

const SystemFolders& CurrentSystemFolders() {
  static const LinuxSystemFolders real;
  const SystemFolders* installed = Installed().load();
  return installed ? *installed : real;
}

ScopedSystemFolders::ScopedSystemFolders(std::unique_ptr<SystemFolders> folders)
    : folders_(std::move(folders)), previous_(Installed().exchange(folders_.get())) {}

ScopedSystemFolders::~ScopedSystemFolders() { Installed().store(previous_); }

}  // namespace platform
