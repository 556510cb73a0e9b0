/*
 * HeadlessUi answers dialog requests without a display. Each request is appended to a list for its
 * kind, message boxes, questions and input boxes may be echoed to echo_, and the answer is the
 * next scripted answer of that kind or a fallback once that script is empty. Form windows are only
 * recorded by id, and asking for a form's frame offset raises.
 */
#include "ui/headless_ui.h"

#include "ui/message_box.h"
#include "ui/model/form.h"
#include "utils/errors.h"

namespace ui {
namespace {

// Pops the front answer; an empty script gives nullopt so the caller's value_or picks the
// fallback.
template <typename T>
std::optional<T> TakeScripted(std::deque<T>& script) {
  if (script.empty()) return std::nullopt;
  T answer = std::move(script.front());
  script.pop_front();
  return answer;
}

}  // namespace

int HeadlessUi::MessageBox(const MessageBoxRequest& request) {
  shown_.push_back(request);
  if (echo_ != nullptr) *echo_ << request.caption << ": " << request.text << std::endl;
  // With no scripted answer, the fallback is computed from the request's flags.
  return TakeScripted(answers_).value_or(DefaultAnswer(request.flags));
}

QuestionAnswer HeadlessUi::Question(const QuestionRequest& request) {
  questions_asked_.push_back(request);
  if (echo_ != nullptr) *echo_ << request.caption << ": " << request.text << std::endl;
  return TakeScripted(question_answers_).value_or(UnattendedAnswer(request.kind));
}

std::optional<std::string> HeadlessUi::InputBox(const InputBoxRequest& request) {
  inputs_asked_.push_back(request);
  if (echo_ != nullptr) {
    *echo_ << request.caption << ": " << request.prompt << " " << request.default_text << std::endl;
  }
  // An empty script answers no text, just as a scripted nullopt does.
  return TakeScripted(inputs_).value_or(std::nullopt);
}

std::optional<std::string> HeadlessUi::SelectFolder(const FolderRequest& request) {
  folders_asked_.push_back(request);
  return TakeScripted(folders_).value_or(std::nullopt);
}

std::optional<std::string> HeadlessUi::ChooseFile(const FileRequest& request) {
  files_asked_.push_back(request);
  return TakeScripted(files_).value_or(std::nullopt);
}

int HeadlessUi::PopupMenu(const PopupMenuRequest& request) {
  menus_shown_.push_back(request);
  // -1 when no choice is scripted.
  return TakeScripted(menu_choices_).value_or(-1);
}

void HeadlessUi::RecreateFormWindow(model::TForm& form) { windows_recreated_.push_back(form.Id()); }

int HeadlessUi::FormClientTopOffset(WindowHandle form) {
  // Raises for every handle, as no form has a window here.
  throw utils::RuntimeError("No window " + std::to_string(form) + " without a display");
}

}  // namespace ui
