#include "ui/qt/qt_text_measurer.h"

#include <QFontMetrics>
#include <QTextLayout>
#include <algorithm>

#include "ui/qt/qt_font.h"

namespace ui::qt {

int QtTextMeasurer::TextWidth(std::string_view text, const Font& font) {
  QFontMetrics metrics(QtFontOf(font));
  return metrics.horizontalAdvance(
      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

int QtTextMeasurer::LineHeight(const Font& font) { return QFontMetrics(QtFontOf(font)).height(); }

// Broken as a word-wrapped label breaks it (Qt's line breaking also breaks after a "/").
int QtTextMeasurer::WrappedLineCount(std::string_view line, int width, const Font& font) {
  QTextLayout layout(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())),
                     QtFontOf(font));
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  int count = 0;
  layout.beginLayout();
  for (QTextLine each = layout.createLine(); each.isValid(); each = layout.createLine()) {
    each.setLineWidth(width);
    ++count;
  }
  layout.endLayout();
  return std::max(count, 1);
}

}  // namespace ui::qt
