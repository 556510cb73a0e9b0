#pragma once

#include <cstdint>
#include <string>

namespace native {

struct DownloadProgressStep {
  int percent = 0;
  std::string text;
};

// The percent and text shown for received of total bytes: "1,234,567 bytes received, 62%
// complete". With an unknown total (0) the percent steps on from lastPercent, cycling 0 to 100,
// and the text has no percent part. Texts from the runtime message table.
DownloadProgressStep DownloadProgressFor(std::int64_t received, std::int64_t total,
                                         int lastPercent);

}  // namespace native
