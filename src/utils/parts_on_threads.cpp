#include "utils/parts_on_threads.h"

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
      part(at);
    }
  }
  if (parts > 0) part(0);
}

}  // namespace utils
