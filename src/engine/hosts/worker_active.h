#pragma once

// The worker-active state: set while the main thread waits for a worker or the native-engine
// thread, and while a script-level progress refresh runs. The shown dialog's progress timer
// displays the progress variables only while it is set. The waits can nest (a progress refresh
// inside a worker's wait), so it counts: it stays set until the outermost one has ended.
namespace engine {

bool WorkerActive();
// true enters one more level, false leaves one (never below none).
void SetWorkerActive(bool active);

// Sets the flag for its lifetime and clears it again, also when an error leaves the scope.
class WorkerActiveScope {
 public:
  WorkerActiveScope() { SetWorkerActive(true); }
  ~WorkerActiveScope() { SetWorkerActive(false); }
  WorkerActiveScope(const WorkerActiveScope&) = delete;
  WorkerActiveScope& operator=(const WorkerActiveScope&) = delete;
};

}  // namespace engine
