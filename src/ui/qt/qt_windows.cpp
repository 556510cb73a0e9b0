#include "ui/qt/qt_windows.h"

#include <QApplication>

namespace ui::qt {

WindowHandle HandleOf(const QWidget* window) { return reinterpret_cast<WindowHandle>(window); }

QWidget* FindWindow(WindowHandle handle) {
  if (handle == 0) return nullptr;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (HandleOf(window) == handle) return window;
  }
  return nullptr;
}

}  // namespace ui::qt
