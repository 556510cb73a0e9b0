#pragma once

#include <string>

#include "ui/window_handle.h"

namespace ui {

// Message-box flags and answers, in the component library's codes.
enum MessageBoxFlags : int {
  kButtonsOk = 0,
  kButtonsOkCancel = 1,
  kButtonsYesNoCancel = 3,
  kButtonsYesNo = 4,
  kButtonsRetryCancel = 5,
  kIconError = 16,
  kIconQuestion = 32,
  kIconWarning = 48,
  kIconInformation = 64,
};

enum MessageBoxAnswer : int {
  kAnswerOk = 1,
  kAnswerCancel = 2,
  kAnswerRetry = 4,
  kAnswerYes = 6,
  kAnswerNo = 7,
};

constexpr int kButtonsMask = 0x0F;
constexpr int kIconMask = 0xF0;

// The answer a box gives when nobody can press a button: its first button.
int DefaultAnswer(int flags);

// All of these are modal, run on the main thread and answer the button code.
// The application's message box.
int ShowMessageBox(const std::string& text, const std::string& caption, int flags);
// The box owned by the given window (an unknown or 0 handle: no owner).
int ShowMessageBoxFor(WindowHandle window, const std::string& text, const std::string& caption,
                      int flags);
// The toolkit's box called directly, for the script's own boxes; the second entry is the same.
int ShowMessageBoxDirect(const std::string& text, const std::string& caption, int flags);
int ShowMessageBoxDirect2(const std::string& text, const std::string& caption, int flags);

}  // namespace ui
