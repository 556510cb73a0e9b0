#include "ui/ui_services.h"

#include <exception>
#include <iostream>

#include "ui/event_loop.h"
#include "ui/headless_ui.h"
#include "utils/errors.h"

namespace ui {
namespace {

constexpr const char* kNoDisplay = "no display is available";

// Never destroyed: a window backend must not be torn down while the toolkit's own statics go
// away at exit.
struct ServicesSlot {
  std::unique_ptr<UiServices> current;
  WindowBackendFactory factory;
  bool chosen = false;  // by Services(), not installed
  bool windowsRequired = false;
  std::string whyNoWindows;  // why the chosen backend shows no windows; empty when it does
};

ServicesSlot& Slot() {
  static auto* slot = new ServicesSlot;
  return *slot;
}

// Asks for the display once: an X server that resets after its last client left (a bare Xvfb)
// refuses a connection made right after the probe's, so a second probe may answer otherwise.
void ChooseBackend(ServicesSlot& slot) {
  slot.chosen = true;
  slot.whyNoWindows.clear();
  if (!DisplayAvailable()) {
    slot.whyNoWindows = kNoDisplay;
  } else if (slot.factory) {
    try {
      slot.current = slot.factory();
    } catch (const std::exception& e) {
      // Boxes still reach the user on standard error, as without a display.
      slot.whyNoWindows = e.what();
      std::cerr << "zeltstub: " << slot.whyNoWindows << std::endl;
    }
  }
  if (!slot.current) slot.current = std::make_unique<HeadlessUi>(&std::cerr);
}

}  // namespace

UiServices& MainThreadServices(std::string_view entry) {
  RequireMainThread(entry);
  return Services();
}

void ChooseBackendNow() { MainThreadServices("ChooseBackendNow"); }

UiServices& Services() {
  ServicesSlot& slot = Slot();
  if (!slot.current) ChooseBackend(slot);
  return *slot.current;
}

std::string WhyWindowsUnavailable() {
  ServicesSlot& slot = Slot();
  if (!slot.current) ChooseBackend(slot);
  if (slot.chosen) return slot.whyNoWindows;
  return DisplayAvailable() ? std::string() : kNoDisplay;  // a backend installed by a test
}

std::unique_ptr<UiServices> InstallServices(std::unique_ptr<UiServices> services) {
  std::swap(Slot().current, services);
  Slot().chosen = false;
  Slot().whyNoWindows.clear();
  return services;
}

void SetWindowsRequired(bool required) { Slot().windowsRequired = required; }

void RequireWindows() {
  if (!Slot().windowsRequired) return;
  const std::string why = WhyWindowsUnavailable();
  if (!why.empty())
    throw utils::RuntimeError("The wizard cannot be shown: " + why +
                              ". Run the setup with /s to install silently.");
}

void SetWindowBackendFactory(WindowBackendFactory factory) { Slot().factory = std::move(factory); }

}  // namespace ui
