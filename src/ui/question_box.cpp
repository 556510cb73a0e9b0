/*
 * Turns the five-button question into decisions: the fixed button table, the answer-to-choice
 * mapping, the unattended answer, and the modal ask, which reaches the backend only once
 * RequireWindows has passed.
 */
#include "ui/question_box.h"

#include "ui/ui_services.h"

namespace ui {

const std::array<QuestionButton, 5>& QuestionButtons() {
  static const std::array<QuestionButton, 5> kButtons = {{
      {QuestionAnswer::kYes, "&Yes"},  // each with its own key, as the cancel question has
      {QuestionAnswer::kNo, "&No"},
      {QuestionAnswer::kCancel, "Cancel"},  // Escape
      {QuestionAnswer::kNoToAll, "N&o to All"},
      {QuestionAnswer::kYesToAll, "Yes to &All"},
  }};
  return kButtons;
}

QuestionChoice ChoiceOf(QuestionAnswer answer) {
  switch (answer) {
    case QuestionAnswer::kYes:
      return {false, true, false};
    case QuestionAnswer::kNo:
      return {false, false, false};
    case QuestionAnswer::kNoToAll:
      return {true, false, false};
    case QuestionAnswer::kYesToAll:
      return {true, true, false};
    case QuestionAnswer::kCancel:
      break;
  }
  // Cancel, and any value outside the enum, ends here as abort.
  return {false, false, true};
}

QuestionAnswer UnattendedAnswer(QuestionKind kind) {
  return kind == QuestionKind::kError ? QuestionAnswer::kNo : QuestionAnswer::kYes;
}

QuestionAnswer AskQuestion(const QuestionRequest& request) {
  UiServices& services = MainThreadServices("AskQuestion");
  // Raises before asking when windows are required but unavailable, so the question does not
  // answer itself.
  RequireWindows();
  return services.Question(request);
}

}  // namespace ui
