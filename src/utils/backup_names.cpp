/*
 * Builds and recognises hidden in-place backup names: a leading dot, the name, the tag prefix,
 * then the tag as 16 lower-case hex digits.
 */
#include "utils/backup_names.h"

#include <cstdio>

namespace utils {
namespace {

constexpr std::string_view kTagPrefix = ".zelt-";
constexpr size_t kTagDigits = 16;

}  // namespace

std::string BackupTag(std::uint64_t tag) {
  char digits[kTagDigits + 1];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(tag));
  return digits;
}

std::string InPlaceBackupName(std::string_view name, std::uint64_t tag) {
  // Example: name "a.txt" with tag 255 gives ".a.txt.zelt-00000000000000ff".
  return "." + std::string(name) + std::string(kTagPrefix) + BackupTag(tag);
}

bool IsInPlaceBackupName(std::string_view name) {
  const size_t tail = kTagPrefix.size() + kTagDigits;
  if (name.size() < 1 + tail || name.front() != '.') return false;
  const std::string_view end = name.substr(name.size() - tail);
  if (!end.starts_with(kTagPrefix)) return false;
  for (char c : end.substr(kTagPrefix.size()))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace utils
