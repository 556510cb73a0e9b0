#pragma once

#include <array>
#include <string>

// The question with five buttons that the install engine asks when a step failed or a file
// exists: Yes, No, Cancel, No to All, Yes to All. Closing the window counts as Cancel.
namespace ui {

enum class QuestionKind {
  kError,         // error icon: a step failed
  kConfirmation,  // question icon: may a file be replaced
};

enum class QuestionAnswer { kYes, kNo, kCancel, kNoToAll, kYesToAll };

struct QuestionRequest {
  std::string text;
  std::string caption;
  QuestionKind kind = QuestionKind::kError;
};

struct QuestionButton {
  QuestionAnswer answer;
  const char* caption;
};
// The buttons in the order they are shown.
const std::array<QuestionButton, 5>& QuestionButtons();

// What an answer decides. Yes goes ahead (retry, overwrite), No passes the item over, the to-All
// answers do the same and are remembered for the items that follow, Cancel aborts.
struct QuestionChoice {
  bool remember = false;
  bool goAhead = false;
  bool abort = false;
};
QuestionChoice ChoiceOf(QuestionAnswer answer);

// The answer a run gives when nobody can press a button: an error is passed over, a replacement
// the policy let through is made.
QuestionAnswer UnattendedAnswer(QuestionKind kind);

// Asks modally on the main thread. When windows are required and none can be shown it raises
// the error of RequireWindows (ui_services.h) instead of answering by itself.
QuestionAnswer AskQuestion(const QuestionRequest& request);

}  // namespace ui
