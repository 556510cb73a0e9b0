#include "ui/qt/qt_message_box.h"

#include <QMessageBox>
#include <vector>

#include "ui/message_box.h"

namespace ui::qt {
namespace {

struct ButtonCode {
  QMessageBox::StandardButton button;
  int answer;
};

std::vector<ButtonCode> ButtonsFor(int flags) {
  switch (flags & kButtonsMask) {
    case kButtonsOkCancel:
      return {{QMessageBox::Ok, kAnswerOk}, {QMessageBox::Cancel, kAnswerCancel}};
    case kButtonsYesNoCancel:
      return {{QMessageBox::Yes, kAnswerYes},
              {QMessageBox::No, kAnswerNo},
              {QMessageBox::Cancel, kAnswerCancel}};
    case kButtonsYesNo:
      return {{QMessageBox::Yes, kAnswerYes}, {QMessageBox::No, kAnswerNo}};
    case kButtonsRetryCancel:
      return {{QMessageBox::Retry, kAnswerRetry}, {QMessageBox::Cancel, kAnswerCancel}};
    default:
      return {{QMessageBox::Ok, kAnswerOk}};
  }
}

QMessageBox::Icon IconFor(int flags) {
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
  const std::vector<ButtonCode> buttons = ButtonsFor(request.flags);
  QMessageBox box(IconFor(request.flags), QString::fromStdString(request.caption),
                  QString::fromStdString(request.text), QMessageBox::NoButton, owner);
  for (const ButtonCode& code : buttons) box.addButton(code.button);
  box.setDefaultButton(buttons.front().button);
  box.exec();
  QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
  for (const ButtonCode& code : buttons) {
    if (code.button == pressed) return code.answer;
  }
  return kAnswerCancel;  // closed without a button
}

}  // namespace ui::qt
