/*
 * Wraps mmap, mremap, munmap and madvise so that growing buffers get memory in whole 2 MiB steps.
 * Map, resize and unmap each round their byte count with MappedSize, so they must be given
 * matching byte counts. Without these system calls the functions do nothing and report no block as
 * large.
 */
#include "utils/large_blocks.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace utils {

#if defined(__linux__) && defined(MREMAP_MAYMOVE) && defined(MADV_HUGEPAGE)

namespace {

constexpr size_t kLargePage = size_t{2} << 20;
// Below one large page a block is served well enough by malloc.
constexpr size_t kLargeBlockMin = kLargePage;

// Rounds up to a multiple of 2 MiB with a mask, which needs a power of two: 3 MiB maps 4 MiB, and
// 4 MiB stays 4 MiB.
size_t MappedSize(size_t bytes) { return (bytes + kLargePage - 1) & ~(kLargePage - 1); }

}  // namespace

bool IsLargeBlock(size_t bytes) { return bytes >= kLargeBlockMin; }

void* MapLargeBlock(size_t bytes) {
  const size_t size = MappedSize(bytes);
  void* block = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) return nullptr;
  // The whole mapping, so that it stays one piece that remapping can move; only advice.
  ::madvise(block, size, MADV_HUGEPAGE);
  return block;
}

void* ResizeLargeBlock(void* block, size_t oldBytes, size_t newBytes) {
  const size_t from = MappedSize(oldBytes);
  const size_t to = MappedSize(newBytes);
  // Sizes within the same 2 MiB step need no remap: going from 2.5 MiB to 3.9 MiB keeps the 4 MiB
  // mapping.
  if (from == to) return block;
  void* moved = ::mremap(block, from, to, MREMAP_MAYMOVE);
  return moved == MAP_FAILED ? nullptr : moved;
}

void UnmapLargeBlock(void* block, size_t bytes) {
  if (block != nullptr) ::munmap(block, MappedSize(bytes));
}

void AdviseLargePages(void* data, size_t bytes) {
  if (data == nullptr || !IsLargeBlock(bytes)) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  // Advises only whole large pages inside the block. For example, data at 1 MiB with 5 MiB advises
  // from 2 MiB up to 6 MiB.
  const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t last = (begin + bytes) & ~(kLargePage - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

#else

bool IsLargeBlock(size_t) { return false; }
void* MapLargeBlock(size_t) { return nullptr; }
void* ResizeLargeBlock(void*, size_t, size_t) { return nullptr; }
void UnmapLargeBlock(void*, size_t) {}
void AdviseLargePages(void*, size_t) {}

#endif

}  // namespace utils
