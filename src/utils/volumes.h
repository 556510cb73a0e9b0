#pragma once

#include <cstdint>
#include <string>

// Free and total space of the volume that holds a path. The path need not exist yet: the
// nearest existing parent folder answers for it. -1 when it cannot be determined.
namespace utils {

std::int64_t DiskFreeBytes(const std::string& path);
std::int64_t DiskTotalBytes(const std::string& path);

}  // namespace utils
