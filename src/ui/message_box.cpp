#include "ui/message_box.h"

#include "ui/ui_services.h"

namespace ui {

int DefaultAnswer(int flags) {
  switch (flags & kButtonsMask) {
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
  return MainThreadServices("ShowMessageBox").MessageBox({text, caption, flags, 0});
}

int ShowMessageBoxFor(WindowHandle window, const std::string& text, const std::string& caption,
                      int flags) {
  return MainThreadServices("ShowMessageBox").MessageBox({text, caption, flags, window});
}

int ShowMessageBoxDirect(const std::string& text, const std::string& caption, int flags) {
  return MainThreadServices("ShowMessageBox").MessageBox({text, caption, flags, 0});
}

int ShowMessageBoxDirect2(const std::string& text, const std::string& caption, int flags) {
  return ShowMessageBoxDirect(text, caption, flags);
}

}  // namespace ui
