/*
 * Turns the feature model's byte counts and the free space of TARGETDIR's volume into the numbers
 * and texts the wizard shows. Free space comes from the FreeSpaceSlot service, with
 * VolumeFreeSpace, which asks utils::DiskFreeBytes, as the slot's default, and remaining space is
 * free less required. Every text goes through SizeToText, which picks the unit and groups the
 * digits.
 */
#include "engine/features/feature_space.h"

#include "engine/features/byte_counts.h"
#include "engine/features/feature_lists.h"
#include "engine/variables/variable_references.h"
#include "utils/runtime_messages.h"
#include "utils/volumes.h"

namespace engine {
namespace {

class VolumeFreeSpace : public FreeSpaceSource {
 public:
  std::int64_t FreeBytes(const std::string& path) override { return utils::DiskFreeBytes(path); }
};

// Decimal digits of the magnitude, "," before every group of three from the right.
std::string GroupedDigits(std::uint64_t magnitude) {
  std::string digits = std::to_string(magnitude);
  std::string grouped;
  grouped.reserve(digits.size() + digits.size() / 3);
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes where the digits still to write are a multiple of three: 1234567 has seven
    // digits, so commas go before indexes 1 and 4, giving "1,234,567".
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

}  // namespace

FreeSpaceSource& GetFreeSpaceSource() { return FreeSpaceSlot::Get<VolumeFreeSpace>(); }

std::string SizeToText(std::int64_t bytes) {
  constexpr std::int64_t kMiB = 1048576;
  constexpr std::int64_t kGiB = 1073741824;
  std::int64_t number = bytes;
  int unit = utils::msgBytes;
  // From 1 GiB whole MiB are shown under the MB word, and from 1 MiB whole KiB under the KB word,
  // both rounded down: 2147483648 gives 2048, shown as "2,048" followed by a space and the MB
  // message.
  if (bytes >= kGiB) {
    number = bytes / kMiB;
    unit = utils::msgMB;
  } else if (bytes >= kMiB) {
    number = bytes / 1024;
    unit = utils::msgKB;
  }
  // The magnitude in unsigned arithmetic: the most negative count has no positive counterpart.
  const std::uint64_t magnitude = number < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(number)
                                             : static_cast<std::uint64_t>(number);
  return (number < 0 ? "-" : "") + GroupedDigits(magnitude) + " " + utils::RuntimeMessage(unit);
}

std::int64_t GetFreeSpace() {
  const std::string target = ResolveVariableReference("TARGETDIR");
  if (target.empty()) return -1;
  return GetFreeSpaceSource().FreeBytes(target);
}

std::int64_t GetRemainingSpace(const FeatureLists& model) {
  return SaturatingSubtract(GetFreeSpace(), model.GetRequiredSpace());
}

std::string ComponentSizeText(const FeatureLists& model, const std::string& name) {
  return SizeToText(model.GetComponentSize(name));
}

std::string RequiredSpaceText(const FeatureLists& model) {
  return SizeToText(model.GetRequiredSpace());
}

std::string FreeSpaceText() { return SizeToText(GetFreeSpace()); }

std::string RemainingSpaceText(const FeatureLists& model) {
  return SizeToText(GetRemainingSpace(model));
}

}  // namespace engine
