#include "utils/warm_heap.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>

#include <vector>

namespace {

long MinorFaults() {
  rusage usage{};
  ::getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt;
}

// What a short run allocates after the warm-up: many small blocks, each written.
std::vector<char*> SmallBlocksWritten(size_t count, size_t size) {
  std::vector<char*> blocks;
  blocks.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    blocks.push_back(static_cast<char*>(std::malloc(size)));
    for (size_t at = 0; at < size; at += 512) blocks.back()[at] = static_cast<char>(i);
  }
  return blocks;
}

TEST(WarmHeap, LaterSmallAllocationsFitInTheWarmedPagesWithoutFaultsOrHeapGrowth) {
  if (::mallinfo2().arena == 0) GTEST_SKIP() << "the C library's allocator is not in use";
  constexpr size_t kWarmed = 512 * 1024;
  constexpr size_t kCount = 300, kSize = 1000;  // about 300 KiB, more than the heap's usual pad
  utils::WarmHeap(kWarmed);
  const size_t heapBefore = ::mallinfo2().arena;
  const long faultsBefore = MinorFaults();
  std::vector<char*> blocks = SmallBlocksWritten(kCount, kSize);
  const long faults = MinorFaults() - faultsBefore;
  const size_t heapAfter = ::mallinfo2().arena;
  for (char* block : blocks) std::free(block);
  EXPECT_EQ(heapAfter, heapBefore) << "the blocks grew the heap instead of using the warmed part";
  // Without the warm-up each of the 75 pages written faults once.
  EXPECT_LT(faults, 8);
}

}  // namespace
