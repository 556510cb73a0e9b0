#include "ui/worker_run.h"

#include <pthread.h>

#include <cstring>
#include <string>

#include "utils/errors.h"

namespace ui {
namespace {

std::atomic<std::uint64_t> lastGeneration{0};
std::atomic<int> liveWorkers{0};
// The run of the worker thread this is; null on other threads.
thread_local const WorkerRun* currentRun = nullptr;

struct ThreadStart {
  std::shared_ptr<WorkerRun> run;
  std::function<void()> body;
  std::function<void()> done;
  EventLoop* loop;
};

void Finish(std::unique_ptr<ThreadStart> start) {
  std::shared_ptr<WorkerRun> run = start->run;
  std::function<void()> done = std::move(start->done);
  try {
    start->loop->RunSynchronized([run, done] {
      if (done) done();
      run->finished = true;
    });
    start->loop->WakeUp();
  } catch (...) {
    // A done routine that raised: the flag was not set; nothing else can be done here.
  }
}

void* RunThread(void* arg) {
  {
    std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(arg));
    currentRun = start->run.get();
    try {
      start->body();
    } catch (...) {
      // The body's results say what went wrong; the run must still finish.
    }
    Finish(std::move(start));
  }
  currentRun = nullptr;
  --liveWorkers;  // after everything the thread owned is gone
  return nullptr;
}

}  // namespace

void WorkerRun::RequestStop() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  // The hook runs under its own lock, so the worker cannot clear it (and free what it
  // touches) while it runs.
  std::lock_guard<std::mutex> hold(hookMutex_);
  if (hook_) hook_();
}

bool WorkerRun::StopAwareSleep(Millis duration) {
  std::unique_lock<std::mutex> hold(mutex_);
  return !wake_.wait_for(hold, duration, [this] { return stop_.load(); });
}

void WorkerRun::SetStopHook(std::function<void()> hook) {
  std::lock_guard<std::mutex> hold(hookMutex_);
  hook_ = std::move(hook);
  if (stop_ && hook_) hook_();
}

void WorkerRun::Abandon() {
  abandoned = true;
  RequestStop();
  finished = true;
}

bool CurrentWorkerAbandoned() { return currentRun != nullptr && currentRun->abandoned; }

int LiveWorkerThreads() { return liveWorkers.load(); }

void StartWorker(std::shared_ptr<WorkerRun> run, std::function<void()> body,
                 std::function<void()> done) {
  run->generation = ++lastGeneration;
  auto start = std::make_unique<ThreadStart>(
      ThreadStart{std::move(run), std::move(body), std::move(done), &MainLoop()});
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kWorkerStackSize);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  ++liveWorkers;
  const int error = pthread_create(&thread, &attributes, RunThread, start.get());
  pthread_attr_destroy(&attributes);
  if (error != 0) {
    --liveWorkers;
    throw utils::RuntimeError("A worker thread could not be started: " +
                              std::string(std::strerror(error)));
  }
  start.release();  // the thread owns it now
}

}  // namespace ui
