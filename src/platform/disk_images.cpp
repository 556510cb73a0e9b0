/*
 * Builds the disk-image report from loop devices: it lists the entries named "loop..." in the
 * block folder, sorts them, and writes one line for each device whose backing file can be read and
 * is not empty.
 */
#include "platform/disk_images.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

class LoopDeviceImages : public DiskImageInfo {
 public:
  std::string InfoText() override { return LoopDeviceInfoText("/sys/block"); }
};

// "loop10" after "loop9".
bool DeviceOrder(const std::string& a, const std::string& b) {
  // Shorter names come first, then names of equal length compare as text: "loop2" before "loop10",
  // "loop10" before "loop11".
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

}  // namespace

std::string LoopDeviceInfoText(const std::string& sysBlockFolder) {
  std::vector<std::string> devices;
  std::error_code error;
  // A folder that cannot be read, or an error partway through, ends the listing with what was
  // found so far; no error is raised.
  for (fs::directory_iterator it(sysBlockFolder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename();
    if (name.rfind("loop", 0) == 0) devices.push_back(name);
  }
  std::sort(devices.begin(), devices.end(), DeviceOrder);
  std::string text;
  for (const auto& device : devices) {
    // Only an attached device has a backing file.
    std::ifstream in(sysBlockFolder + "/" + device + "/loop/backing_file");
    std::string backing;
    // Only the first line of the backing file is used.
    if (in && std::getline(in, backing) && !backing.empty())
      text += "image-path      : " + backing + "\n";
  }
  return text;
}

DiskImageInfo& GetDiskImageInfo() { return ServiceSlot<DiskImageInfo>::Get<LoopDeviceImages>(); }

}  // namespace platform
