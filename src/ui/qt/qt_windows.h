#pragma once

#include <QWidget>
#include <cstdint>

#include "ui/window_handle.h"

namespace ui::qt {

WindowHandle HandleOf(const QWidget* window);
// The open top-level window with that handle, or nullptr; never follows a stale handle.
QWidget* FindWindow(WindowHandle handle);

// Puts a dialog about to be shown at the centre of its owner's window, or of the screen without
// a visible owner, as the program's own place: a window manager would otherwise cascade each
// further box of a run lower and further right.
void CentreDialog(QWidget& dialog, const QWidget* owner);

// Windows that mirror model forms answer to their form's id as well.
void RegisterFormWindow(std::uint64_t form_id, QWidget* window);
void UnregisterFormWindow(std::uint64_t form_id);

}  // namespace ui::qt
