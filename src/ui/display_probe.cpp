#include "ui/display_probe.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>

#include "ui/ui_services.h"

namespace ui {
namespace {

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Whether the server has not closed the connection: its end would read as end of file. Nothing
// is read and nothing waited for.
bool StillConnected(xcb_connection_t* connection) {
  char byte = 0;
  const ssize_t n = ::recv(xcb_get_file_descriptor(connection), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  return n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
}

// A connection to the X server at display; null when none answers.
xcb_connection_t* ConnectTo(const std::string& display) {
  if (display.empty()) return nullptr;
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  if (xcb_connection_has_error(connection) == 0) return connection;
  xcb_disconnect(connection);  // also frees a connection in the error state
  return nullptr;
}

}  // namespace

bool XServerAnswers(const std::string& display) {
  xcb_connection_t* connection = ConnectTo(display);
  if (connection == nullptr) return false;
  xcb_disconnect(connection);
  return true;
}

bool XServerAnswersAndStays(const std::string& display) {
  // An X server that has no client left resets, and meanwhile keeps a new connection waiting or
  // refuses it (a bare Xvfb): the probe's connection stays open for the process, so the
  // toolkit's connection and a later probe never meet a reset the probe caused. Never freed.
  static std::mutex mutex;
  static auto* held = new std::map<std::string, xcb_connection_t*>;
  std::lock_guard<std::mutex> guard(mutex);
  const auto found = held->find(display);
  if (found != held->end()) {
    if (StillConnected(found->second)) return true;
    xcb_disconnect(found->second);  // the server went: ask anew
    held->erase(found);
  }
  xcb_connection_t* connection = ConnectTo(display);
  if (connection == nullptr) return false;
  held->emplace(display, connection);
  return true;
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
  if (XServerAnswersAndStays(EnvironmentValue("DISPLAY"))) return true;
  return WaylandSocketExists(EnvironmentValue("WAYLAND_DISPLAY"),
                             EnvironmentValue("XDG_RUNTIME_DIR"));
}

}  // namespace ui
