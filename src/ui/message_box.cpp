#include "ui/message_box.h"

#include "ui/ui_services.h"

namespace ui {

std::vector<int> MessageBoxAnswers(int flags) {
  switch (flags & kButtonsMask) {
    case kButtonsOkCancel:
      return {kAnswerOk, kAnswerCancel};
    case kButtonsAbortRetryIgnore:
      return {kAnswerAbort, kAnswerRetry, kAnswerIgnore};
    case kButtonsYesNoCancel:
      return {kAnswerYes, kAnswerNo, kAnswerCancel};
    case kButtonsYesNo:
      return {kAnswerYes, kAnswerNo};
    case kButtonsRetryCancel:
      return {kAnswerRetry, kAnswerCancel};
    default:
      return {kAnswerOk};
  }
}

size_t DefaultButtonIndex(int flags) {
  size_t wanted = (flags & kDefaultButtonMask) == kDefaultButton2   ? 1
                  : (flags & kDefaultButtonMask) == kDefaultButton3 ? 2
                                                                    : 0;
  return wanted < MessageBoxAnswers(flags).size() ? wanted : 0;
}

int DefaultAnswer(int flags) { return MessageBoxAnswers(flags)[DefaultButtonIndex(flags)]; }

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
