#pragma once

#include <cstddef>
#include <vector>

namespace utils {

// Blocks of many megabytes for arrays that grow at their end (GrowingBuffer). They are mapped
// from the system directly in whole 2 MiB steps, marked for large pages and grown by remapping,
// never copied. Filling such a block in 4 KiB pages takes one page fault each, which on some
// machines (virtual ones above all) costs more than writing the data itself; a large page takes
// one fault for 2 MiB. Where the system has no such mapping, no block counts as large and
// callers keep to malloc.

// Whether a block of that many bytes is kept as a large block.
bool IsLargeBlock(size_t bytes);

// A new large block of at least bytes (IsLargeBlock(bytes)); nullptr when the system gives none.
void* MapLargeBlock(size_t bytes);

// The block of oldBytes grown or shrunk to newBytes, both large, keeping its content up to the
// smaller size; it may move. nullptr when the system gives no room: then the block stays as it
// was.
void* ResizeLargeBlock(void* block, size_t oldBytes, size_t newBytes);

// Gives back a block of bytes from MapLargeBlock or ResizeLargeBlock.
void UnmapLargeBlock(void* block, size_t bytes);

// Asks for large pages in the whole 2 MiB stretches of memory from malloc that nothing has
// written yet, when there are bytes enough for IsLargeBlock. Only for a block that is never
// handed to realloc: the advice cuts its mapping in pieces, which the system cannot remap.
void AdviseLargePages(void* data, size_t bytes);

// count copies of value in a vector whose memory came in large pages where it is large: for
// the per-line arrays of a long script, filled once.
template <typename T>
std::vector<T> FilledInLargePages(size_t count, const T& value = T{}) {
  std::vector<T> values;
  values.reserve(count);
  AdviseLargePages(values.data(), count * sizeof(T));
  values.resize(count, value);
  return values;
}

}  // namespace utils
