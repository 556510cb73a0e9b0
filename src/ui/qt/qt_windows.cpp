/*
 * Maps backend window handles to Qt widgets and places dialogs. A handle is the widget's address.
 * FindWindow tries registered form windows first, then the application's current top-level
 * widgets.
 */
#include "ui/qt/qt_windows.h"

#include <QApplication>
#include <QLayout>
#include <QScreen>
#include <map>

namespace ui::qt {
namespace {

std::map<std::uint64_t, QWidget*>& FormWindows() {
  static std::map<std::uint64_t, QWidget*> windows;
  return windows;
}

}  // namespace

void RegisterFormWindow(std::uint64_t form_id, QWidget* window) { FormWindows()[form_id] = window; }
void UnregisterFormWindow(std::uint64_t form_id) { FormWindows().erase(form_id); }

WindowHandle HandleOf(const QWidget* window) { return reinterpret_cast<WindowHandle>(window); }

QWidget* FindWindow(WindowHandle handle) {
  if (handle == 0) return nullptr;
  // A registered form window answers to its form id, which need not equal any widget address.
  auto mirrored = FormWindows().find(handle);
  if (mirrored != FormWindows().end()) return mirrored->second;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (HandleOf(window) == handle) return window;
  }
  return nullptr;
}

void CentreDialog(QWidget& dialog, const QWidget* owner) {
  QRect area;
  if (owner != nullptr && owner->window()->isVisible()) {
    area = owner->window()->frameGeometry();
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    area = screen->availableGeometry();
  } else {
    return;
  }
  dialog.ensurePolished();
  if (QLayout* layout = dialog.layout()) layout->activate();
  // The layout is activated first so that sizeHint reflects the contents before showing. For
  // example, a 300×120 hint on an area centred at (960,540) moves the top-left to (810,480).
  const QSize size = dialog.sizeHint().expandedTo(dialog.minimumSize());
  dialog.move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

}  // namespace ui::qt
