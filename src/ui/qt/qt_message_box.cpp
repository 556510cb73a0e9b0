/*
 * Shows a modal QMessageBox for a MessageBoxRequest. The buttons come from
 * MessageBoxButtons(flags), the icon from the icon bits and the default from DefaultButtonIndex.
 * After exec, the pressed standard button is mapped back to its answer code by scanning the same
 * answer list.
 */
#include "ui/qt/qt_message_box.h"

#include <QMessageBox>
#include <vector>

#include "ui/message_box.h"
#include "ui/qt/qt_windows.h"

namespace ui::qt {
namespace {

// Codes not named here, kAnswerOk among them, all map to the Ok button.
QMessageBox::StandardButton ButtonOf(int answer) {
  switch (answer) {
    case kAnswerCancel:
      return QMessageBox::Cancel;
    case kAnswerAbort:
      return QMessageBox::Abort;
    case kAnswerRetry:
      return QMessageBox::Retry;
    case kAnswerIgnore:
      return QMessageBox::Ignore;
    case kAnswerYes:
      return QMessageBox::Yes;
    case kAnswerNo:
      return QMessageBox::No;
    default:
      return QMessageBox::Ok;
  }
}

QMessageBox::Icon IconFor(int flags) {
  // Only the bits under kIconMask count; any other value there gives no icon.
  switch (flags & kIconMask) {
    case kIconError:
      return QMessageBox::Critical;
    case kIconQuestion:
      return QMessageBox::Question;
    case kIconWarning:
      return QMessageBox::Warning;
    case kIconInformation:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

}  // namespace

int ShowQtMessageBox(QWidget* owner, const MessageBoxRequest& request) {
  const std::vector<int> answers = MessageBoxButtons(request.flags);
  QMessageBox box(IconFor(request.flags), QString::fromStdString(request.caption),
                  QString::fromStdString(request.text), QMessageBox::NoButton, owner);
  for (int answer : answers) box.addButton(ButtonOf(answer));
  // The default is taken from the same answer list, so it names one of the buttons just added.
  box.setDefaultButton(ButtonOf(answers[DefaultButtonIndex(request.flags)]));
  CentreDialog(box, owner);
  box.exec();
  // A box closed without a button gives no clicked button, so its standard button matches none of
  // the answers.
  QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
  for (int answer : answers)
    if (ButtonOf(answer) == pressed) return answer;
  return kAnswerCancel;  // closed without a button
}

}  // namespace ui::qt
