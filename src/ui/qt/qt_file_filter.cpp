#include "ui/qt/qt_file_filter.h"

namespace ui::qt {

QStringList QtNameFilters(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    const QString& description = parts[i];
    QString masks = i + 1 < parts.size() ? parts[i + 1] : description;
    masks.replace(QLatin1Char(';'), QLatin1Char(' '));
    // Qt reads the masks from the last parentheses, so ours go last.
    filters << description + QStringLiteral(" (") + masks.trimmed() + QStringLiteral(")");
  }
  return filters;
}

}  // namespace ui::qt
