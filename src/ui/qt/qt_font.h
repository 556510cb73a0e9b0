#pragma once

#include <QFont>

#include "ui/font_text.h"

namespace ui::qt {

// The Qt font for a form's font: name "default" (or none) and size 0 keep the application's
// font; a positive size is in points, a negative one in pixels.
QFont QtFontOf(const ui::Font& font);

}  // namespace ui::qt
