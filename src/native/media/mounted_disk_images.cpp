/*
 * Reads the platform's disk-image report line by line and keeps the folder of each image path, so
 * callers can look beside an attached image.
 */
#include "native/media/mounted_disk_images.h"

#include <exception>
#include <sstream>

#include "platform/disk_images.h"
#include "utils/text_case.h"

namespace native {
namespace {

constexpr std::string_view kImagePathPrefix = "image-path      : ";

}  // namespace

std::vector<std::string> ParseDiskImageFolders(const std::string& infoText) {
  std::vector<std::string> folders;
  std::istringstream in(infoText);
  std::string line;
  while (std::getline(in, line)) {
    // Dropping a trailing carriage return lets CRLF reports still match the prefix and give clean
    // paths.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() < kImagePathPrefix.size() ||
        !utils::SameTextAsciiLetters(line.substr(0, kImagePathPrefix.size()), kImagePathPrefix))
      continue;
    const std::string path = line.substr(kImagePathPrefix.size());
    const auto slash = path.rfind('/');
    // A path without '/' has no folder and is skipped; the kept folder ends with its slash, so
    // /Volumes/X/a.dmg gives /Volumes/X/.
    if (slash != std::string::npos) folders.push_back(path.substr(0, slash + 1));
  }
  return folders;
}

std::vector<std::string> ListMountedDiskImages() {
  try {
    return ParseDiskImageFolders(platform::GetDiskImageInfo().InfoText());
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace native
