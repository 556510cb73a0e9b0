#include "platform/reboot.h"

#include <atomic>

#include "platform/linux_rebooter.h"

namespace platform {
namespace {

std::atomic<Rebooter*>& Installed() {
  static std::atomic<Rebooter*> installed{nullptr};
  return installed;
}

}  // namespace

Rebooter& GetRebooter() {
  static LinuxRebooter real;
  Rebooter* installed = Installed().load();
  return installed ? *installed : real;
}

void SetRebooter(Rebooter* rebooter) { Installed().store(rebooter); }

ScopedRebooter::ScopedRebooter(Rebooter& rebooter) : previous_(Installed().exchange(&rebooter)) {}

ScopedRebooter::~ScopedRebooter() { Installed().store(previous_); }

}  // namespace platform
