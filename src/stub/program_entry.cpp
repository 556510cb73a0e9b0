#include "stub/program_entry.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <iostream>

#include "engine/engine_module.h"
#include "native/archive_tool.h"
#include "native/install/native_engine_host.h"
#include "native/lifecycle/boot_strap.h"
#include "native/media/native_media_host.h"
#include "native/workers/native_worker_host.h"
#include "stub/exit_signals.h"
#include "stub/screen_prompt_wiring.h"
#include "stub/setup_main.h"
#include "ui/window_module.h"
#include "ui/worker_run.h"
#include "utils/locations.h"

namespace stub {

int ProcessExitStatus(int exitCode) { return exitCode >= 0 && exitCode <= 255 ? exitCode : 255; }

namespace {

// A worker that a watchdog gave up on may still run, and may still use the engine, the event
// loop or any module state: ending the process normally would run the modules' finalisation
// and the static destructors under it. Such a process ends at once; what must reach a file is
// written through already (the trace log line by line), the standard streams are flushed here.
void EndAtOnceIfWorkersRun(int status) {
  if (ui::LiveWorkerThreads() == 0) return;
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  ::_exit(status);
}

}  // namespace

int ProgramEntry(int argc, char** argv) {
  int exitCode = kExitRuntimeError;
  try {
    utils::SetProcessArguments(argc, argv);
    ui::RegisterWindowModule(ui::WindowModulePath());
    utils::MutilsInitialization();
    native::UseArchiveTool();
    engine::EngineInitialization();
    native::NativeWorkerHost workers;
    engine::ScopedWorkerHost workerHost(workers);
    native::ScopedNativeEngineHost nativeEngine;
    native::ScopedNativeMediaHost nativeMedia;
    native::ScopedInstalledProductBootstrap bootstrap;
    ScopedScreenPrompts screenPrompts;
    exitCode = SetupMain();
    WaitIfEndingOnSignal();
    EndAtOnceIfWorkersRun(ProcessExitStatus(exitCode));
    engine::EngineFinalization();
  } catch (const std::exception& e) {
    WaitIfEndingOnSignal();
    std::cerr << "zeltstub: " << e.what() << std::endl;
  }
  return ProcessExitStatus(exitCode);
}

}  // namespace stub
