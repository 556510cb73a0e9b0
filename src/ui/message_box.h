#pragma once

#include <string>
#include <vector>

#include "ui/window_handle.h"

namespace ui {

// Message-box flags and answers, in the component library's codes.
enum MessageBoxFlags : int {
  kButtonsOk = 0,
  kButtonsOkCancel = 1,
  kButtonsAbortRetryIgnore = 2,
  kButtonsYesNoCancel = 3,
  kButtonsYesNo = 4,
  kButtonsRetryCancel = 5,
  kIconError = 16,
  kIconQuestion = 32,
  kIconWarning = 48,
  kIconInformation = 64,
  kDefaultButton2 = 256,
  kDefaultButton3 = 512,
};

enum MessageBoxAnswer : int {
  kAnswerOk = 1,
  kAnswerCancel = 2,
  kAnswerAbort = 3,
  kAnswerRetry = 4,
  kAnswerIgnore = 5,
  kAnswerYes = 6,
  kAnswerNo = 7,
};

constexpr int kButtonsMask = 0x0F;
constexpr int kIconMask = 0xF0;
constexpr int kDefaultButtonMask = 0xF00;

// The answers of a box's buttons, in the order the buttons stand.
std::vector<int> MessageBoxAnswers(int flags);
// The position of the default button among them: the second or third when the flags ask for
// it and the box has that many buttons, else the first.
size_t DefaultButtonIndex(int flags);
// The answer a box gives when nobody can press a button: its default button's.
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
