#include "ui/ui_services.h"

#include <iostream>

#include "ui/event_loop.h"
#include "ui/headless_ui.h"

namespace ui {
namespace {

// Never destroyed: a window backend must not be torn down while the toolkit's own statics go
// away at exit.
struct ServicesSlot {
  std::unique_ptr<UiServices> current;
  WindowBackendFactory factory;
};

ServicesSlot& Slot() {
  static auto* slot = new ServicesSlot;
  return *slot;
}

}  // namespace

UiServices& MainThreadServices(std::string_view entry) {
  RequireMainThread(entry);
  return Services();
}

UiServices& Services() {
  ServicesSlot& slot = Slot();
  if (!slot.current && slot.factory && DisplayAvailable()) slot.current = slot.factory();
  if (!slot.current) slot.current = std::make_unique<HeadlessUi>(&std::cerr);
  return *slot.current;
}

std::unique_ptr<UiServices> InstallServices(std::unique_ptr<UiServices> services) {
  std::swap(Slot().current, services);
  return services;
}

void SetWindowBackendFactory(WindowBackendFactory factory) { Slot().factory = std::move(factory); }

}  // namespace ui
