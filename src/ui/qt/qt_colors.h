#pragma once

#include <QColor>
#include <string>

namespace ui::qt {

// The colour a form file names: a basic or extended clXxx name, a system colour name (taken
// from the application's palette), or a $00BBGGRR number (system colours as $800000nn).
// Invalid for clDefault, clNone and anything unknown, which keep the widget's own colour.
QColor QtColorOf(const std::string& text);

}  // namespace ui::qt
