/*
 * Converts a form's font to a QFont, starting from the application font and overriding only what
 * the form sets.
 */
#include "ui/qt/qt_font.h"

#include <QApplication>

namespace ui::qt {

QFont QtFontOf(const ui::Font& font) {
  QFont out = QApplication::font();
  if (!font.name.empty() && font.name != "default")
    out.setFamily(QString::fromStdString(font.name));
  if (font.size > 0) out.setPointSize(font.size);
  // Size -12 gives 12 pixels.
  if (font.size < 0) out.setPixelSize(-font.size);
  out.setBold(font.bold);
  out.setItalic(font.italic);
  out.setUnderline(font.underline);
  out.setStrikeOut(font.strikeout);
  return out;
}

}  // namespace ui::qt
