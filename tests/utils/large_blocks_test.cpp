#include "utils/large_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "utils/growing_buffer.h"

namespace {

using Values = utils::GrowingBuffer<std::uint32_t>;

// A value for each place that no other place holds.
std::uint32_t ValueAt(size_t at) { return static_cast<std::uint32_t>(at * 2654435761u); }

void ExpectValues(const Values& values, size_t count) {
  ASSERT_EQ(values.size(), count);
  for (size_t at = 0; at < count; ++at)
    if (values[at] != ValueAt(at)) FAIL() << "value " << at << " changed";
}

// From a few values to many megabytes and back, the block changes kind and keeps every value.
TEST(LargeBlocks, GrowingBufferKeepsItsValuesAcrossBothKindsOfBlock) {
  constexpr size_t kMany = size_t{3} << 20;  // 12 MiB of values
  ASSERT_FALSE(utils::IsLargeBlock(64 * sizeof(std::uint32_t)));
  Values values;
  for (size_t at = 0; at < kMany; ++at) values.push_back(ValueAt(at));
  ExpectValues(values, kMany);

  Values copied(values);
  ExpectValues(copied, kMany);
  Values moved(std::move(copied));
  ExpectValues(moved, kMany);

  // A large block shrunk to a few values moves back to a small one.
  Values few;
  few.reserve(kMany);
  for (size_t at = 0; at < 10; ++at) few.push_back(ValueAt(at));
  few.shrink_to_fit();
  EXPECT_EQ(few.capacity(), 10u);
  ExpectValues(few, 10);

  // Shrunk while still large, and emptied.
  values.shrink_to_fit();
  ExpectValues(values, kMany);
  values.assign(kMany / 2, 7);
  EXPECT_EQ(values.size(), kMany / 2);
  EXPECT_EQ(values[0], 7u);
  EXPECT_EQ(values[kMany / 2 - 1], 7u);
  values.clear();
  values.shrink_to_fit();
  EXPECT_EQ(values.capacity(), 0u);
  EXPECT_EQ(values.data(), nullptr);
}

TEST(LargeBlocks, FilledVectorsHoldTheirValues) {
  for (const size_t count : {size_t{0}, size_t{5}, size_t{3} << 20}) {
    const auto values = utils::FilledInLargePages<std::int32_t>(count, -3);
    ASSERT_EQ(values.size(), count);
    for (const std::int32_t value : values) ASSERT_EQ(value, -3);
  }
}

#if defined(__linux__)

// The flags of the mapping that holds address, with its bounds; empty when none does.
struct Mapping {
  std::uintptr_t begin = 0;
  std::uintptr_t end = 0;
  std::string flags;
};

Mapping MappingOf(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  Mapping found;
  bool inside = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> begin >> dash >> end && dash == '-') {
      inside = begin <= at && at < end;
      if (inside) found = {begin, end, ""};
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      found.flags = line;
    }
  }
  return found;
}

bool SystemHasLargePages() {
  return std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled");
}

// A large block stays one mapping marked for large pages while it grows by remapping: advice
// on part of it would cut it in pieces, which cannot be remapped, and every doubling would copy.
TEST(LargeBlocks, AGrowingBlockStaysOneMappingMarkedForLargePages) {
  if (!SystemHasLargePages()) GTEST_SKIP() << "no large pages on this system";
  Values values;
  for (size_t at = 0; at < (size_t{5} << 20); ++at) values.push_back(ValueAt(at));
  const Mapping mapping = MappingOf(values.data());
  const auto begin = reinterpret_cast<std::uintptr_t>(values.data());
  EXPECT_EQ(mapping.begin, begin);
  EXPECT_GE(mapping.end, begin + values.capacity() * sizeof(std::uint32_t));
  EXPECT_NE(mapping.flags.find(" hg"), std::string::npos) << mapping.flags;
  ExpectValues(values, size_t{5} << 20);
}

TEST(LargeBlocks, AFilledVectorsLargePagesCarryTheAdvice) {
  if (!SystemHasLargePages()) GTEST_SKIP() << "no large pages on this system";
  const auto large = utils::FilledInLargePages<std::uint8_t>(size_t{16} << 20);
  const auto* middle = large.data() + large.size() / 2;
  EXPECT_NE(MappingOf(middle).flags.find(" hg"), std::string::npos);
}

#endif

}  // namespace
