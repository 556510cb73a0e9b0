/*
 * Records thread progress reports for tests to check: each ReportThreadProgress call adds one
 * "text position/maximum" line to reports and its position to positions, so both vectors stay in
 * call order and the same length. Dialog updates are dropped.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/hosts/progress_display.h"

namespace testing_support {

// Keeps every thread progress report as "text position/maximum", and the positions alone.
class ProgressRecorder : public engine::ProgressDisplay {
 public:
  void UpdateProgressDialog(const std::string&, std::int64_t, std::int64_t, std::int64_t,
                            bool) override {}
  void ReportThreadProgress(const std::string& text, std::int64_t progress, std::int64_t maximum,
                            std::int64_t) override {
    reports.push_back(text + " " + std::to_string(progress) + "/" + std::to_string(maximum));
    positions.push_back(progress);
  }
  std::vector<std::string> reports;
  std::vector<std::int64_t> positions;
};

}  // namespace testing_support
