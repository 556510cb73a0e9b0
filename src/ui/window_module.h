#pragma once

#include <memory>
#include <string>

#include "ui/ui_services.h"

namespace ui {

// The Qt window backend is a module of its own, so that a run that never shows a window never
// loads Qt. It exports one C function with this name and type: it creates the backend, which
// the caller owns.
inline constexpr const char* kWindowModuleEntry = "zelt_create_window_backend";
using WindowModuleEntry = UiServices* (*)();

// The module's file, in this folder of the bundle's Contents folder (beside MacOS/).
inline constexpr const char* kWindowModuleFolder = "PlugIns";
inline constexpr const char* kWindowModuleFile = "zelt_ui_qt.so";

// The module's path: Contents/PlugIns/zelt_ui_qt.so of the bundle, found from the running
// program file itself (never from the environment or the current folder, which would
// let someone else choose the code that is loaded). In the build tree the same rule finds it
// beside the runtime's folder.
std::string WindowModulePath();

// Loads the module at path (once; it stays loaded) and creates its backend. Raises
// utils::RuntimeError naming the module and the loader's reason when that fails.
std::unique_ptr<UiServices> CreateBackendFromModule(const std::string& path);

// Makes the backend of the module at path the window backend: ui::Services() loads the module
// when the first window must appear and a display exists. Call it on the main thread, before
// the first box.
void RegisterWindowModule(const std::string& path);

}  // namespace ui
