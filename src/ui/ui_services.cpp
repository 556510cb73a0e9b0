#include "ui/ui_services.h"

#include <iostream>

#include "ui/headless_ui.h"

namespace ui {
namespace {

std::unique_ptr<UiServices>& Current() {
  static std::unique_ptr<UiServices> services = std::make_unique<HeadlessUi>(&std::cerr);
  return services;
}

}  // namespace

UiServices& Services() { return *Current(); }

std::unique_ptr<UiServices> InstallServices(std::unique_ptr<UiServices> services) {
  std::swap(Current(), services);
  return services;
}

}  // namespace ui
