#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ui/window_handle.h"

namespace ui {

// Message-box flags and answers, in the component library's codes: buttons, plus an icon, plus
// the default button (the one Return presses; the first unless told otherwise).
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

// The box the flags describe, whichever backend shows it: the answers of its buttons in the
// order they are shown (an unknown button code shows OK alone), and which of them is the
// default (the second with 256, the third with 512, never beyond the last button).
std::vector<int> MessageBoxButtons(int flags);
size_t DefaultButtonIndex(int flags);
// The default button's answer: what Return gives, and what a box answers when nobody can press
// a button.
int DefaultAnswer(int flags);

// All of these are modal, run on the main thread and answer the button code. A box with more
// than one button must be answered: when windows are required and none can be shown it raises
// the error of RequireWindows (ui_services.h) instead of answering by itself; a box with OK
// alone still goes to standard error.
// The application's message box.
int ShowMessageBox(const std::string& text, const std::string& caption, int flags);
// The box owned by the given window (an unknown or 0 handle: no owner).
int ShowMessageBoxFor(WindowHandle window, const std::string& text, const std::string& caption,
                      int flags);
// The toolkit's box called directly, for the script's own boxes; the second entry is the same.
int ShowMessageBoxDirect(const std::string& text, const std::string& caption, int flags);
int ShowMessageBoxDirect2(const std::string& text, const std::string& caption, int flags);

}  // namespace ui
