/*
 * Works out from the flags which buttons a message box shows and which one is the default. Each
 * public entry point goes through one helper that builds a request and hands it to the main-thread
 * UI services. The entries differ only in the owner window they put in the request, where 0 means
 * none.
 */
#include "ui/message_box.h"

#include <algorithm>

#include "ui/ui_services.h"

namespace ui {
namespace {

int Show(const MessageBoxRequest& request) {
  UiServices& services = MainThreadServices("ShowMessageBox");
  // Two or more buttons mean the box needs a real choice, so RequireWindows is called before the
  // backend sees the request; an OK-only box skips that check.
  if (MessageBoxButtons(request.flags).size() > 1) RequireWindows();
  return services.MessageBox(request);
}

}  // namespace

std::vector<int> MessageBoxButtons(int flags) {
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
  const size_t wanted = (flags & kDefaultButtonMask) == kDefaultButton3   ? 2
                        : (flags & kDefaultButtonMask) == kDefaultButton2 ? 1
                                                                          : 0;
  // Clamped to the last button: kButtonsYesNo | kDefaultButton3 wants index 2, but two buttons cap
  // it at 1, so the default answer is No.
  return std::min(wanted, MessageBoxButtons(flags).size() - 1);
}

int DefaultAnswer(int flags) { return MessageBoxButtons(flags)[DefaultButtonIndex(flags)]; }

int ShowMessageBox(const std::string& text, const std::string& caption, int flags) {
  return Show({text, caption, flags, 0});
}

int ShowMessageBoxFor(WindowHandle window, const std::string& text, const std::string& caption,
                      int flags) {
  return Show({text, caption, flags, window});
}

int ShowMessageBoxDirect(const std::string& text, const std::string& caption, int flags) {
  return Show({text, caption, flags, 0});
}

int ShowMessageBoxDirect2(const std::string& text, const std::string& caption, int flags) {
  return ShowMessageBoxDirect(text, caption, flags);
}

}  // namespace ui
