/*
 * Switches a Qt window's own background painting off or back on, and records the current state in
 * a dynamic property on the widget.
 */
#include "ui/qt/qt_background_erase.h"

#include <QVariant>

namespace ui::qt {
namespace {

constexpr char kNoEraseMark[] = "zeltNoErase";

}  // namespace

void ApplyQtBackgroundErase(QWidget& window, bool erase) {
  bool erase_is_off = window.property(kNoEraseMark).toBool();
  // An unmarked widget reads as erase on, so asking for erase on first does nothing; the property
  // changes only in the final step.
  if (erase != erase_is_off) return;  // already as asked
  if (!erase) {
    window.setAutoFillBackground(false);
    window.setAttribute(Qt::WA_NoSystemBackground, true);
    window.setAttribute(Qt::WA_OpaquePaintEvent, true);
  } else {
    window.setAttribute(Qt::WA_OpaquePaintEvent, false);
    window.setAttribute(Qt::WA_NoSystemBackground,
                        window.testAttribute(Qt::WA_TranslucentBackground));
  }
  window.setProperty(kNoEraseMark, !erase);
}

}  // namespace ui::qt
