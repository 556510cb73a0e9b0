#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ui/ui_services.h"

namespace ui {

// The backend without windows: every box, input box and picker is recorded and answered from
// what the test scripted, else with its default (a box's first button, an input box's default
// text, a cancelled picker). Boxes and input prompts are also written to the given stream (if
// any) so that a user at a terminal learns what happened.
class HeadlessUi : public UiServices {
 public:
  explicit HeadlessUi(std::ostream* echo = nullptr) : echo_(echo) {}

  int MessageBox(const MessageBoxRequest& request) override;
  // Answers the scripted answer, else the unattended one (question_box.h).
  QuestionAnswer Question(const QuestionRequest& request) override;
  std::optional<std::string> InputBox(const InputBoxRequest& request) override;
  std::optional<std::string> SelectFolder(const FolderRequest& request) override;
  std::optional<std::string> ChooseFile(const FileRequest& request) override;
  // There are no forms without windows: nothing to hide, and no frame above a client area.
  void HideBitBtnGlyphs() override {}
  int FormClientTopOffset(WindowHandle form) override;
  // No window to dress; no screen to measure (all 0) unless a test gives one.
  void ApplyWindowEffect(WindowHandle) override {}
  void ResizeWindowEffect(WindowHandle) override {}
  ScreenInfo PrimaryScreen() override { return screen_; }
  void SetScreen(const ScreenInfo& screen) { screen_ = screen; }
  int PopupMenu(const PopupMenuRequest& request) override;
  // There is no window to rebuild; the request is recorded.
  void RecreateFormWindow(model::TForm& form) override;

  // Scripted answers, used in order; nullopt stands for the user cancelling.
  void ScriptAnswer(int answer) { answers_.push_back(answer); }
  void ScriptQuestionAnswer(QuestionAnswer answer) { question_answers_.push_back(answer); }
  void ScriptInput(std::optional<std::string> text) { inputs_.push_back(std::move(text)); }
  void ScriptFolder(std::optional<std::string> folder) { folders_.push_back(std::move(folder)); }
  void ScriptFile(std::optional<std::string> file) { files_.push_back(std::move(file)); }
  void ScriptMenuChoice(int item) { menu_choices_.push_back(item); }

  const std::vector<MessageBoxRequest>& Shown() const { return shown_; }
  const std::vector<QuestionRequest>& QuestionsAsked() const { return questions_asked_; }
  const std::vector<InputBoxRequest>& InputsAsked() const { return inputs_asked_; }
  const std::vector<FolderRequest>& FoldersAsked() const { return folders_asked_; }
  const std::vector<FileRequest>& FilesAsked() const { return files_asked_; }
  const std::vector<PopupMenuRequest>& MenusShown() const { return menus_shown_; }
  // The ids of the forms whose window was to be re-created, in order.
  const std::vector<std::uint64_t>& WindowsRecreated() const { return windows_recreated_; }

 private:
  std::ostream* echo_;
  ScreenInfo screen_;
  std::deque<int> answers_;
  std::deque<std::optional<std::string>> inputs_;
  std::deque<std::optional<std::string>> folders_;
  std::deque<std::optional<std::string>> files_;
  std::vector<MessageBoxRequest> shown_;
  std::deque<QuestionAnswer> question_answers_;
  std::vector<QuestionRequest> questions_asked_;
  std::vector<InputBoxRequest> inputs_asked_;
  std::vector<FolderRequest> folders_asked_;
  std::vector<FileRequest> files_asked_;
  std::deque<int> menu_choices_;
  std::vector<PopupMenuRequest> menus_shown_;
  std::vector<std::uint64_t> windows_recreated_;
};

}  // namespace ui
