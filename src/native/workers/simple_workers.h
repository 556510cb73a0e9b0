#pragma once

#include <memory>
#include <string>

#include "engine/hosts/worker_host.h"

// The workers without a child of their own: sleep and AppleScript.
namespace native {

// "Sleep": a stop request wakes it at once.
class TSleep {
 public:
  explicit TSleep(std::shared_ptr<engine::SleepRun> run) : run_(std::move(run)) {}
  void Execute();
  void SleepDone() {}  // main thread; the finished flag is all there is

 private:
  std::shared_ptr<engine::SleepRun> run_;
};

void StartSleep(std::shared_ptr<engine::SleepRun> run);

// The AppleScript worker; no command starts it ("Run Script" runs the same steps on the main
// thread), but it is the module's thread form of them.
struct RunScriptRun : ui::WorkerRun {
  std::string RunScriptSource;
  std::string RunScriptStatus;
};

class TRunScript {
 public:
  explicit TRunScript(std::shared_ptr<RunScriptRun> run) : run_(std::move(run)) {}
  void Execute();
  void RunScriptDone();  // main thread

 private:
  std::shared_ptr<RunScriptRun> run_;
  std::string status_;
};

void StartRunScript(std::shared_ptr<RunScriptRun> run);

}  // namespace native
