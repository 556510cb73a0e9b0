// The runtime as shipped, with one worker thread that a watchdog gave up on before the run began
// and that goes on for ever, as a worker deaf to its stop request does: it reports progress and
// reads the variable store until the process ends. Its machine-wide folders lie below
// ZELT_TEST_MACHINE_ROOT, as in the other test runtimes. No real worker can be made to outlive its
// watchdog on purpose, so the end-to-end tests of a process end under such a thread use this.
#include <memory>
#include <thread>

#include "engine/engine_module.h"
#include "engine/hosts/progress_display.h"
#include "engine/variables/variable_store.h"
#include "programs/test_machine_root.h"
#include "stub/program_entry.h"
#include "ui/worker_run.h"

int main(int argc, char** argv) {
  const auto machine = testing_programs::InstallTestMachineRoot();
  engine::EngineInitialization();  // the store exists before the thread can race to make it
  auto run = std::make_shared<ui::WorkerRun>();
  ui::StartWorker(run, [] {
    for (;;) {
      engine::ReportThreadProgress("late", 1, 100, 0);
      engine::GetVariable("PROGRESSTEXT");
      std::this_thread::yield();
    }
  });
  engine::AbandonWorkerRun(*run);
  return stub::ProgramEntry(argc, argv);
}
