#include "engine/hosts/progress_display.h"

namespace engine {
namespace {

class NoProgressDisplay : public ProgressDisplay {
 public:
  void UpdateProgressDialog(const std::string&, std::int64_t, std::int64_t, std::int64_t,
                            bool) override {}
  void ReportThreadProgress(const std::string&, std::int64_t, std::int64_t, std::int64_t) override {
  }
};

}  // namespace

ProgressDisplay& GetProgressDisplay() {
  return platform::ServiceSlot<ProgressDisplay>::Get<NoProgressDisplay>();
}

}  // namespace engine
