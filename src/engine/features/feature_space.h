#pragma once

#include <cstdint>
#include <string>

#include "platform/service_slot.h"

// The space figures the wizard shows for a feature selection, as numbers and as texts.
namespace engine {

class FeatureLists;

// Free bytes of the volume that would hold a path (which need not exist yet); -1 when unknown.
class FreeSpaceSource {
 public:
  virtual ~FreeSpaceSource() = default;
  virtual std::int64_t FreeBytes(const std::string& path) = 0;
};
using FreeSpaceSlot = platform::ServiceSlot<FreeSpaceSource>;
FreeSpaceSource& GetFreeSpaceSource();  // statvfs of the nearest existing folder by default

// A byte count as the wizard shows it: below 1 MiB (negative counts included) in bytes, from
// 1 GiB on in MB, otherwise in KB; digits grouped by ",", the unit words of the message table.
std::string SizeToText(std::int64_t bytes);

// Free bytes for TARGETDIR; -1 when TARGETDIR is empty.
std::int64_t GetFreeSpace();
std::int64_t GetRemainingSpace(const FeatureLists& model);  // free less required

std::string ComponentSizeText(const FeatureLists& model, const std::string& name);
std::string RequiredSpaceText(const FeatureLists& model);
std::string FreeSpaceText();
std::string RemainingSpaceText(const FeatureLists& model);

}  // namespace engine
