#include "ui/window_module.h"

#include <dlfcn.h>

#include <filesystem>

#include "ui/event_loop.h"
#include "utils/errors.h"
#include "utils/program_bundle.h"

namespace ui {
namespace {

std::string LoaderReason() {
  const char* reason = ::dlerror();
  return reason != nullptr ? reason : "unknown reason";
}

}  // namespace

std::string WindowModulePath() {
  // Contents/PlugIns is the bundle's place for loadable code beside Contents/MacOS; a module
  // there is signed and sealed with the bundle like the executable.
  const std::string programFolder = utils::ProgramFolderPath();
  if (programFolder.empty()) return {};
  const std::filesystem::path path =
      std::filesystem::path(programFolder) / ".." / kWindowModuleFolder / kWindowModuleFile;
  return path.lexically_normal().string();  // the folder is the real one (/proc/self/exe)
}

std::unique_ptr<UiServices> CreateBackendFromModule(const std::string& path) {
  const std::string what = "the window module " + path + " cannot be loaded: ";
  if (path.empty() || path.front() != '/')
    throw utils::RuntimeError(what + "the runtime's own folder is unknown");
  // RTLD_NOW: a symbol the runtime lacks fails here, not in the middle of a dialog. The handle
  // is never closed: Qt's statics live until the process ends.
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) throw utils::RuntimeError(what + LoaderReason());
  ::dlerror();
  auto entry = reinterpret_cast<WindowModuleEntry>(::dlsym(module, kWindowModuleEntry));
  if (entry == nullptr) throw utils::RuntimeError(what + LoaderReason());
  return std::unique_ptr<UiServices>(entry());
}

void RegisterWindowModule(const std::string& path) {
  MainLoop();  // the main loop belongs to the thread that registers the backend
  SetWindowBackendFactory([path] { return CreateBackendFromModule(path); });
}

}  // namespace ui
