#include "ui/message_box.h"

#include "ui/ui_services.h"

namespace ui {

int DefaultAnswer(int flags) {
  switch (flags & 0x0F) {
    case kButtonsYesNoCancel:
    case kButtonsYesNo:
      return kAnswerYes;
    case kButtonsRetryCancel:
      return kAnswerRetry;
    default:
      return kAnswerOk;
  }
}

int ShowMessageBox(const std::string& text, const std::string& caption, int flags) {
  return Services().MessageBox(text, caption, flags);
}

}  // namespace ui
