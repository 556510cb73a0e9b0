#pragma once

#include <string>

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

// The answer a box gives when nobody can press a button: its first button.
int DefaultAnswer(int flags);

// Shows the application's message box and answers the button code. Main thread only.
int ShowMessageBox(const std::string& text, const std::string& caption, int flags);

}  // namespace ui
