#include "stub/program_entry.h"

#include <exception>
#include <iostream>

#include "engine/engine_module.h"
#include "native/archive_tool.h"
#include "native/install/native_engine_host.h"
#include "native/workers/native_worker_host.h"
#include "stub/setup_main.h"
#include "ui/window_module.h"
#include "utils/locations.h"

namespace stub {

int ProcessExitStatus(int exitCode) { return exitCode >= 0 && exitCode <= 255 ? exitCode : 255; }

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
    exitCode = SetupMain();
    engine::EngineFinalization();
  } catch (const std::exception& e) {
    std::cerr << "zeltstub: " << e.what() << std::endl;
  }
  return ProcessExitStatus(exitCode);
}

}  // namespace stub
