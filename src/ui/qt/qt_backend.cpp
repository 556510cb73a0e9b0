#include "ui/qt/qt_backend.h"

#include "ui/event_loop.h"
#include "ui/qt/qt_ui.h"
#include "ui/ui_services.h"

namespace ui::qt {

void RegisterQtBackend() {
  MainLoop();  // the main loop belongs to the thread that registers the backend
  SetWindowBackendFactory([] { return std::make_unique<QtUi>(); });
}

}  // namespace ui::qt
