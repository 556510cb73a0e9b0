/*
 * Runs numbered work items in parallel, part 0 on the caller's thread and the rest on jthreads. A
 * second function spreads an index range over those parts as evenly as integer division allows.
 */
#include "utils/parts_on_threads.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace utils {

void RunPartsOnThreads(size_t parts, const std::function<void(size_t part)>& part) {
  std::vector<std::jthread> helpers;  // joined when the function ends
  if (parts > 1) helpers.reserve(parts - 1);
  for (size_t at = 1; at < parts; ++at) {
    try {
      helpers.emplace_back(part, at);
    } catch (const std::system_error&) {
      // When no thread can be created, that part runs at once on the caller's thread, before the
      // later parts start.
      part(at);
    }
  }
  if (parts > 0) part(0);
}

void RunSlicesOnThreads(size_t count, size_t slices,
                        const std::function<void(size_t begin, size_t end)>& slice) {
  slices = std::max<size_t>(slices, 1);
  // Example: count 10 in 3 slices gives [0,3), [3,6) and [6,10).
  RunPartsOnThreads(
      slices, [&](size_t part) { slice(count * part / slices, count * (part + 1) / slices); });
}

}  // namespace utils
