#pragma once

#include <cstddef>

namespace utils {

// Takes the page faults of the calling thread's next allocations ahead of time: about bytes of
// the C library's heap are written once, page by page, and all but 64 KiB of them handed back
// to it, which keeps them and serves later small allocations from them. For a thread that waits
// anyway (for a child process, say) on a machine where a fresh page costs more than the work done
// in it. Only a speed-up: with another allocator the memory may go back to the system at once.
// Not for two threads at once.
void WarmHeap(size_t bytes);

}  // namespace utils
