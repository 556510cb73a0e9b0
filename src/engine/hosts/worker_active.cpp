#include "engine/hosts/worker_active.h"

#include <atomic>

namespace engine {
namespace {

std::atomic<int> activeLevels{0};  // read by dialog timers while threads run

}  // namespace

bool WorkerActive() { return activeLevels.load() > 0; }

void SetWorkerActive(bool active) {
  if (active) {
    activeLevels.fetch_add(1);
    return;
  }
  int levels = activeLevels.load();
  while (levels > 0 && !activeLevels.compare_exchange_weak(levels, levels - 1)) {
  }
}

}  // namespace engine
