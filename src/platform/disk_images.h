#pragma once

#include <string>

#include "platform/service_slot.h"

// Where the attached disk images come from: the text of "hdiutil info" on the target system.
// On Linux the attached loop devices stand in for disk images, reported in the same format.
namespace platform {

class DiskImageInfo {
 public:
  virtual ~DiskImageInfo() = default;
  // The report of the attached images; raises utils::IoError when it cannot be had.
  virtual std::string InfoText() = 0;
};

// The source in use: the real one unless another was installed.
DiskImageInfo& GetDiskImageInfo();
using ScopedDiskImageInfo = ServiceSlot<DiskImageInfo>::Scoped;

// The report of the loop devices below sysBlockFolder ("/sys/block" on a real system): one
// "image-path      : <backing file>" line for each attached loop device, in device order.
std::string LoopDeviceInfoText(const std::string& sysBlockFolder);

}  // namespace platform
