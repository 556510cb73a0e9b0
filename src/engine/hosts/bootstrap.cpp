#include "engine/hosts/bootstrap.h"

#include <atomic>

namespace engine {
namespace {

// Without the native engine (tests of the interpreter alone) no product is installed: every run
// is a fresh installation and nothing is set. The start-up installs the real one.
class FreshInstallation : public Bootstrap {
 public:
  void BootStrap(ScriptRun& /*run*/, bool /*redo*/) override {}
};

std::atomic<std::uint64_t> bootstrapRuns{0};

}  // namespace

Bootstrap& GetBootstrap() { return platform::ServiceSlot<Bootstrap>::Get<FreshInstallation>(); }

void RunBootstrap(ScriptRun& run, bool redo) {
  // Counted first: a bootstrap that fails half-way may have changed the codes too.
  bootstrapRuns.fetch_add(1, std::memory_order_relaxed);
  GetBootstrap().BootStrap(run, redo);
}

std::uint64_t BootstrapRuns() { return bootstrapRuns.load(std::memory_order_relaxed); }

}  // namespace engine
