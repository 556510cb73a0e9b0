#include "ui/ui_services.h"

#include <exception>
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
  std::string factoryFailure;  // why the window backend could not be created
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
  if (!slot.current && slot.factory && DisplayAvailable()) {
    try {
      slot.current = slot.factory();
    } catch (const std::exception& e) {
      // Boxes still reach the user on standard error, as without a display.
      slot.factoryFailure = e.what();
      std::cerr << "zeltstub: " << slot.factoryFailure << std::endl;
    }
  }
  if (!slot.current) slot.current = std::make_unique<HeadlessUi>(&std::cerr);
  return *slot.current;
}

std::string WhyWindowsUnavailable() {
  if (!DisplayAvailable()) return "no display is available";
  Services();
  return Slot().factoryFailure;
}

std::unique_ptr<UiServices> InstallServices(std::unique_ptr<UiServices> services) {
  std::swap(Slot().current, services);
  return services;
}

void SetWindowBackendFactory(WindowBackendFactory factory) {
  Slot().factory = std::move(factory);
  Slot().factoryFailure.clear();
}

}  // namespace ui
