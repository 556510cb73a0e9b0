#include "engine/hosts/worker_active.h"

#include <atomic>

namespace engine {
namespace {

std::atomic<bool> workerActive{false};  // read by dialog timers while threads run

}  // namespace

bool WorkerActive() { return workerActive.load(); }

void SetWorkerActive(bool active) { workerActive.store(active); }

}  // namespace engine
