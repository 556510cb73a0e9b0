#include "ui/ui_services.h"

#include <cstdlib>
#include <iostream>
#include <string_view>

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

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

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

bool DisplayAvailable() {
  if (IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY")) return true;
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  return platform != nullptr && std::string_view(platform) == "offscreen";
}

}  // namespace ui
