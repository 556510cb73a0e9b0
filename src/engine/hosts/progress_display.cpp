#include "engine/hosts/progress_display.h"

namespace engine {
namespace {

class NoProgressDisplay : public ProgressDisplay {
 public:
  void UpdateProgressDialog(const std::string&, std::int64_t, std::int64_t, std::int64_t,
                            bool) override {}
};

NoProgressDisplay noDisplay;
ProgressDisplay* currentDisplay = &noDisplay;

}  // namespace

ProgressDisplay& GetProgressDisplay() { return *currentDisplay; }

void SetProgressDisplay(ProgressDisplay* display) {
  currentDisplay = display ? display : &noDisplay;
}

}  // namespace engine
