#include "utils/warm_heap.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace utils {
namespace {

// Below the C library's threshold for blocks of their own mappings, which it unmaps on free.
constexpr size_t kBlock = 64 * 1024;

void WritePages(void* block, size_t bytes, size_t page) {
  auto* bytesOf = static_cast<volatile char*>(block);
  for (size_t offset = 0; offset < bytes; offset += page) bytesOf[offset] = 0;
}

}  // namespace

void WarmHeap(size_t bytes) {
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  const size_t page = pageSize > 0 ? static_cast<size_t>(pageSize) : 4096;
  std::vector<void*> blocks;
  blocks.reserve(bytes / kBlock + 1);
  for (size_t warmed = 0; warmed < bytes; warmed += kBlock) {
    void* block = std::malloc(kBlock);
    if (block == nullptr) break;
    WritePages(block, kBlock, page);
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
