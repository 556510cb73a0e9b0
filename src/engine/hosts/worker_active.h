#pragma once

// The worker-active flag: set while the main thread waits for a worker or the native-engine
// thread, and while a script-level progress refresh runs. The shown dialog's progress timer
// displays the progress variables only while it is set.
namespace engine {

bool WorkerActive();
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
