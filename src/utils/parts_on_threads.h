#pragma once

#include <cstddef>
#include <functional>

namespace utils {

// Runs part(0) to part(parts - 1) at once: the first on the caller's thread, each other on a
// short-lived thread of its own (on the caller's when no thread is to be had), and returns when
// all have ended. part must not raise.
void RunPartsOnThreads(size_t parts, const std::function<void(size_t part)>& part);

// Cuts the items 0 to count - 1 into slices (at least one) and runs slice(begin, end) for each
// at once as above. slice must not raise.
void RunSlicesOnThreads(size_t count, size_t slices,
                        const std::function<void(size_t begin, size_t end)>& slice);

}  // namespace utils
