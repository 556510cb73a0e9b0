#pragma once

#include <cstdint>
#include <string>

namespace stub {

inline constexpr std::uint64_t kDefaultTailOffset = 0;

// Copies the bytes of source that follow its first offset bytes (0: kDefaultTailOffset) into a
// newly created target. Answers false, writing nothing, when the source holds no byte after the
// offset. A source that cannot be read or a target that cannot be written raises
// utils::IoError.
bool CopyFileTail(const std::string& source, const std::string& target, std::uint64_t offset);

}  // namespace stub
