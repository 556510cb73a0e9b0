#pragma once

#include <QWidget>

#include "ui/window_handle.h"

namespace ui::qt {

WindowHandle HandleOf(const QWidget* window);
// The open top-level window with that handle, or nullptr; never follows a stale handle.
QWidget* FindWindow(WindowHandle handle);

}  // namespace ui::qt
