/*
 * Shows the five-button question as a QMessageBox, with one standard button per QuestionButtons
 * entry, relabelled with its caption. Each button's pointer is kept with its answer. After the
 * modal exec, the clicked pointer is looked up in that list.
 */
#include "ui/qt/qt_question_box.h"

#include <QMessageBox>
#include <QPushButton>
#include <vector>

#include "ui/qt/qt_windows.h"

namespace ui::qt {
namespace {

// kCancel breaks out to the shared Cancel return, which also covers any value outside the
// enumeration.
QMessageBox::StandardButton StandardButtonOf(QuestionAnswer answer) {
  switch (answer) {
    case QuestionAnswer::kYes:
      return QMessageBox::Yes;
    case QuestionAnswer::kNo:
      return QMessageBox::No;
    case QuestionAnswer::kNoToAll:
      return QMessageBox::NoToAll;
    case QuestionAnswer::kYesToAll:
      return QMessageBox::YesToAll;
    case QuestionAnswer::kCancel:
      break;
  }
  return QMessageBox::Cancel;
}

}  // namespace

QuestionAnswer ShowQtQuestion(QWidget* owner, const QuestionRequest& request) {
  QMessageBox box(
      request.kind == QuestionKind::kError ? QMessageBox::Critical : QMessageBox::Question,
      QString::fromStdString(request.caption), QString::fromStdString(request.text),
      QMessageBox::NoButton, owner);
  // The answer is found by button pointer, not by standard button, because the captions replace
  // Qt's texts.
  std::vector<std::pair<QPushButton*, QuestionAnswer>> buttons;
  for (const QuestionButton& button : QuestionButtons()) {
    QPushButton* shown = box.addButton(StandardButtonOf(button.answer));
    shown->setText(QString::fromUtf8(button.caption));
    buttons.emplace_back(shown, button.answer);
  }
  // The first entry of QuestionButtons is the default button.
  box.setDefaultButton(buttons.front().first);
  // The close box and Escape press Cancel.
  box.setEscapeButton(box.button(QMessageBox::Cancel));
  CentreDialog(box, owner);
  box.exec();
  for (const auto& [button, answer] : buttons) {
    if (box.clickedButton() == button) return answer;
  }
  // Reached when no listed button was clicked, such as when the box is closed.
  return QuestionAnswer::kCancel;
}

}  // namespace ui::qt
