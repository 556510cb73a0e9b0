#include "utils/warm_heap.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace utils {
namespace {

// Below the C library's threshold for blocks of their own mappings, which it unmaps on free.
constexpr size_t kBlock = 64 * 1024;
// The smallest page there is: a byte written this far apart reaches every page of any size.
constexpr size_t kSmallestPage = 4096;

// Volatile: a write to memory that is freed unread would be left out by the compiler.
void WritePages(void* block, size_t bytes) {
  auto* bytesOf = static_cast<volatile char*>(block);
  for (size_t offset = 0; offset < bytes; offset += kSmallestPage) bytesOf[offset] = 0;
}

}  // namespace

void WarmHeap(size_t bytes) {
  std::vector<void*> blocks;
  blocks.reserve(bytes / kBlock + 1);
  for (size_t warmed = 0; warmed < bytes; warmed += kBlock) {
    void* block = std::malloc(kBlock);
    if (block == nullptr) break;
    WritePages(block, kBlock);
    blocks.push_back(block);
  }
  if (blocks.empty()) return;
  // The highest block stays allocated (until the next call): freed, the blocks at the heap's
  // end would join its free top, which the library trims back to the system at once.
  static void* kept = nullptr;
  std::free(kept);
  const auto highest = std::max_element(blocks.begin(), blocks.end(), std::less<void*>{});
  kept = *highest;
  blocks.erase(highest);
  for (void* block : blocks) std::free(block);
}

}  // namespace utils
