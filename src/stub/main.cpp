#include <exception>
#include <iostream>

#include "engine/engine_module.h"
#include "native/archive_tool.h"
#include "platform/http/http_transfer.h"
#include "stub/setup_main.h"
#include "ui/qt/qt_backend.h"
#include "utils/locations.h"

// The process entry: module start-up in its fixed order, then the program's main body, then the
// modules' end in reverse order.
int main(int argc, char** argv) {
  int exitCode = stub::kExitRuntimeError;
  try {
    utils::SetProcessArguments(argc, argv);
    platform::InitHttp();  // before any thread exists
    ui::qt::RegisterQtBackend();
    utils::MutilsInitialization();
    native::UseArchiveTool();
    engine::EngineInitialization();
    exitCode = stub::SetupMain();
    engine::EngineFinalization();
  } catch (const std::exception& e) {
    std::cerr << "zeltstub: " << e.what() << std::endl;
  }
  return exitCode;
}
