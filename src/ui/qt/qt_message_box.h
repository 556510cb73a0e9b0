#pragma once

#include <QWidget>

#include "ui/ui_services.h"

namespace ui::qt {

// Shows a modal QMessageBox for the request's codes and answers the pressed button's code.
int ShowQtMessageBox(QWidget* owner, const MessageBoxRequest& request);

}  // namespace ui::qt
