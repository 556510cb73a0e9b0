#include "engine/hosts/bootstrap.h"

namespace engine {
namespace {

// Stand-in until the bootstrap is built: every run is a fresh installation and nothing is set.
class FreshInstallation : public Bootstrap {
 public:
  void BootStrap(bool /*redo*/) override {}
};

}  // namespace

Bootstrap& GetBootstrap() { return platform::ServiceSlot<Bootstrap>::Get<FreshInstallation>(); }

}  // namespace engine
