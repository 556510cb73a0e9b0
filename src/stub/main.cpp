#include <exception>
#include <iostream>

#include "native/archive_tool.h"
#include "stub/setup_main.h"
#include "utils/locations.h"

// The process entry: module start-up in its fixed order, then the program's main body.
int main(int argc, char** argv) {
  try {
    utils::SetProcessArguments(argc, argv);
    utils::MutilsInitialization();
    native::UseArchiveTool();
    return stub::SetupMain();
  } catch (const std::exception& e) {
    std::cerr << "zeltstub: " << e.what() << std::endl;
    return stub::kExitRuntimeError;
  }
}
