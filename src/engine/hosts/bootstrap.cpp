#include "engine/hosts/bootstrap.h"

namespace engine {
namespace {

// Without the native engine (tests of the interpreter alone) no product is installed: every run
// is a fresh installation and nothing is set. The start-up installs the real one.
class FreshInstallation : public Bootstrap {
 public:
  void BootStrap(ScriptRun& /*run*/, bool /*redo*/) override {}
};

}  // namespace

Bootstrap& GetBootstrap() { return platform::ServiceSlot<Bootstrap>::Get<FreshInstallation>(); }

}  // namespace engine
