#include "ui/display_probe.h"

#include <sys/stat.h>
#include <xcb/xcb.h>

#include <cstdlib>

#include "ui/ui_services.h"

namespace ui {
namespace {

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

bool XServerAnswers(const std::string& display) {
  if (display.empty()) return false;
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  const bool answered = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);  // also frees a connection in the error state
  return answered;
}

bool WaylandSocketExists(const std::string& display, const std::string& runtimeFolder) {
  if (display.empty()) return false;
  std::string socketPath = display;
  if (display.front() != '/') {
    if (runtimeFolder.empty()) return false;
    socketPath = runtimeFolder + "/" + display;
  }
  struct stat status {};
  return ::stat(socketPath.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

bool DisplayAvailable() {
  // The platform may carry options: "offscreen:configfile=...".
  const std::string platform = EnvironmentValue("QT_QPA_PLATFORM");
  if (platform.substr(0, platform.find(':')) == "offscreen") return true;
  if (XServerAnswers(EnvironmentValue("DISPLAY"))) return true;
  return WaylandSocketExists(EnvironmentValue("WAYLAND_DISPLAY"),
                             EnvironmentValue("XDG_RUNTIME_DIR"));
}

}  // namespace ui
