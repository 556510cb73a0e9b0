#pragma once

#include <string>

// Cheap looks at the display server before the window toolkit starts: the toolkit ends the
// whole process when it cannot connect, so the runtime must know beforehand.
namespace ui {

// True when an X server answers at `display` (a DISPLAY value such as ":0").
bool XServerAnswers(const std::string& display);
// As XServerAnswers, keeping the connection of a server that answered open until the process
// ends (DisplayAvailable asks so): the server then never resets between the runtime's own
// connections. A display asked again answers through the connection it keeps while the server
// has not closed it.
bool XServerAnswersAndStays(const std::string& display);

// True when the Wayland compositor's socket exists: `display` (a WAYLAND_DISPLAY value) as it is
// when it is an absolute path, else inside `runtimeFolder` (XDG_RUNTIME_DIR).
bool WaylandSocketExists(const std::string& display, const std::string& runtimeFolder);

}  // namespace ui
