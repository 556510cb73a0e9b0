#pragma once

#include <QWidget>

#include "ui/question_box.h"

namespace ui::qt {

// Shows the five-button question modally and answers the pressed button; closing the window
// (its close box or Escape) answers Cancel.
QuestionAnswer ShowQtQuestion(QWidget* owner, const QuestionRequest& request);

}  // namespace ui::qt
