#pragma once

#include <QWidget>

namespace ui::qt {

// With erase off the window paints no background of its own before its children: no system
// background, no auto-fill, and its paint events count as opaque. Turning it on again undoes
// only that, so a translucent window effect keeps its clear background.
void ApplyQtBackgroundErase(QWidget& window, bool erase);

}  // namespace ui::qt
