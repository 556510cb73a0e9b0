#pragma once

#include <QWidget>

namespace ui::qt {

// The window gets an alpha channel and a clear background; a half-transparent backdrop in the
// window colour lies below all of the form's controls and follows the form's size. Applying it
// again reuses the backdrop.
void ApplyQtWindowEffect(QWidget& form);
// Sets the backdrop to the form's size; a form without one is left alone.
void ResizeQtWindowEffect(QWidget& form);
// The form's backdrop, or nullptr.
QWidget* WindowEffectOf(const QWidget& form);

}  // namespace ui::qt
