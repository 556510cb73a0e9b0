#pragma once

#include <QStringList>
#include <string>

namespace ui::qt {

// "Text files|*.txt;*.text|All files (*)|*" as Qt's name filters
// ("Text files (*.txt *.text)", "All files (*) (*)"); a description without masks is its own mask.
QStringList QtNameFilters(const std::string& filter);

}  // namespace ui::qt
