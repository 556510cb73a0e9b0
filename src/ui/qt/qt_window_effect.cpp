/*
 * Gives a form a translucent look: the form gets a transparent background, and a child widget with
 * a partly transparent window colour sits beneath its controls. The child is found again by its
 * object name, and it tracks the form's size through a resize filter and through
 * ResizeQtWindowEffect.
 */
#include "ui/qt/qt_window_effect.h"

#include <QEvent>
#include <QPalette>

namespace ui::qt {
namespace {

// WindowEffectOf finds the backdrop by this name, so applying the effect again reuses it rather
// than stacking a second one.
constexpr char kBackdropName[] = "zeltWindowEffect";
constexpr int kBackdropAlpha = 216;  // the desktop shows through faintly

class Backdrop : public QWidget {
 public:
  explicit Backdrop(QWidget& form) : QWidget(&form) {
    setObjectName(kBackdropName);
    // Clicks pass through the backdrop to the form.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(true);
    QPalette colours = palette();
    QColor window = colours.color(QPalette::Window);
    window.setAlpha(kBackdropAlpha);
    colours.setColor(QPalette::Window, window);
    setPalette(colours);
    form.installEventFilter(this);
  }

 protected:
  // Width and height follow the form, as the form's own controls are laid out over it.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent() && event->type() == QEvent::Resize) {
      resize(static_cast<QWidget*>(watched)->size());
    }
    // Returning false lets the form still handle its own resize.
    return false;
  }
};

}  // namespace

QWidget* WindowEffectOf(const QWidget& form) {
  return form.findChild<QWidget*>(kBackdropName, Qt::FindDirectChildrenOnly);
}

void ApplyQtWindowEffect(QWidget& form) {
  form.setAttribute(Qt::WA_TranslucentBackground);
  QWidget* backdrop = WindowEffectOf(form);
  if (backdrop == nullptr) backdrop = new Backdrop(form);
  backdrop->setGeometry(form.rect());
  backdrop->lower();
  backdrop->show();
}

void ResizeQtWindowEffect(QWidget& form) {
  if (QWidget* backdrop = WindowEffectOf(form)) backdrop->resize(form.size());
}

}  // namespace ui::qt
