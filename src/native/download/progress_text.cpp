/*
 * Turns received and total byte counts into a percent and a progress text built from runtime
 * messages.
 */
#include "native/download/progress_text.h"

#include <algorithm>
#include <limits>

#include "native/download/byte_size_text.h"
#include "utils/runtime_messages.h"

namespace native {

DownloadProgressStep DownloadProgressFor(std::int64_t received, std::int64_t total,
                                         int lastPercent) {
  DownloadProgressStep step;
  if (total != 0) {
    // Below this bound, received times 100 cannot overflow; larger counts go through long double.
    constexpr std::int64_t kExactLimit = std::numeric_limits<std::int64_t>::max() / 100;
    // The result is one ahead of the true share and clamped to 0..100. For 500 of 1000, 50 + 1
    // gives 51; 0 bytes give 1; a full file gives 101, shown as 100.
    const std::int64_t percent =
        (received <= kExactLimit && received >= -kExactLimit
             ? received * 100 / total
             : static_cast<std::int64_t>(static_cast<long double>(received) * 100 / total)) +
        1;
    step.percent =
        static_cast<int>(std::min<std::int64_t>(std::max<std::int64_t>(percent, 0), 100));
  } else {
    // With an unknown total, the percent steps 99 to 100, then 100 to 0.
    step.percent = (lastPercent + 1) % 101;
  }
  step.text = GroupDigits(received, 3) + " " + utils::RuntimeMessage(utils::msgBytesReceived);
  if (total != 0)
    step.text +=
        ", " + std::to_string(step.percent) + utils::RuntimeMessage(utils::msgPercentComplete);
  return step;
}

}  // namespace native
