/*
 * Builds a QFontMetrics from QtFontOf on each call: the width is the UTF-8 text's horizontal
 * advance, and the line height is the font's height.
 */
#include "ui/qt/qt_text_measurer.h"

#include <QFontMetrics>

#include "ui/qt/qt_font.h"

namespace ui::qt {

int QtTextMeasurer::TextWidth(std::string_view text, const Font& font) {
  QFontMetrics metrics(QtFontOf(font));
  return metrics.horizontalAdvance(
      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

int QtTextMeasurer::LineHeight(const Font& font) { return QFontMetrics(QtFontOf(font)).height(); }

}  // namespace ui::qt
