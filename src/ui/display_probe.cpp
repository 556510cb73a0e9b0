#include "ui/display_probe.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/system_library.h"
#include "ui/ui_services.h"

namespace ui {
namespace {

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

struct XcbLibrary {
  decltype(&xcb_connect) connect;
  decltype(&xcb_connection_has_error) has_error;
  decltype(&xcb_disconnect) disconnect;
  decltype(&xcb_get_file_descriptor) file_descriptor;
};

XcbLibrary LoadXcb() {
  const platform::SystemLibrary library("The X client library", "libxcb.so.1");
  XcbLibrary xcb{};
  library.Resolve("xcb_connect", xcb.connect);
  library.Resolve("xcb_connection_has_error", xcb.has_error);
  library.Resolve("xcb_disconnect", xcb.disconnect);
  library.Resolve("xcb_get_file_descriptor", xcb.file_descriptor);
  return xcb;
}

// Null when the library cannot be loaded: then no X server can be spoken to either.
const XcbLibrary* Xcb() {
  try {
    return &platform::LoadedOnce<XcbLibrary, LoadXcb>();
  } catch (const platform::SystemLibraryError&) {
    return nullptr;
  }
}

// Whether the server has not closed the connection: its end would read as end of file. Nothing
// is read and nothing waited for.
bool StillConnected(xcb_connection_t* connection) {
  char byte = 0;
  const ssize_t n = ::recv(Xcb()->file_descriptor(connection), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  return n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
}

// A connection to the X server at display; null when none answers.
xcb_connection_t* ConnectTo(const std::string& display) {
  if (display.empty()) return nullptr;
  const XcbLibrary* xcb = Xcb();
  if (xcb == nullptr) return nullptr;
  xcb_connection_t* connection = xcb->connect(display.c_str(), nullptr);
  if (xcb->has_error(connection) == 0) return connection;
  xcb->disconnect(connection);  // also frees a connection in the error state
  return nullptr;
}

}  // namespace

bool XServerAnswers(const std::string& display) {
  xcb_connection_t* connection = ConnectTo(display);
  if (connection == nullptr) return false;
  Xcb()->disconnect(connection);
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
    Xcb()->disconnect(found->second);  // the server went: ask anew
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
