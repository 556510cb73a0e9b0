#include <type_traits>

#include "ui/qt/qt_ui.h"
#include "ui/window_module.h"

// The one entry point of the loadable Qt module (ui::CreateBackendFromModule); everything else
// the module uses comes from the runtime that loads it.
extern "C" __attribute__((visibility("default"))) ui::UiServices* zelt_create_window_backend() {
  return new ui::qt::QtUi();
}

// The entry point must keep the type the loader calls it through.
static_assert(std::is_same_v<decltype(&zelt_create_window_backend), ui::WindowModuleEntry>);
