/*
 * Answers the engine thread's prompts from the screen. Each method reads the question from the
 * thread's mailbox fields and writes the user's answer back into them. The error and overwrite
 * prompts go through the question box, and the folder prompt through the injected chooser.
 */
#include "native/install/screen_prompts.h"

#include "engine/variables/variable_expansion.h"
#include "native/install/native_thread.h"
#include "ui/install_questions.h"
#include "ui/question_box.h"

namespace native {

namespace {

// Asks the question and writes what the answer decides into the prompt's three answer fields.
void Ask(const ui::QuestionRequest& question, bool& remember, bool& goAhead, bool& abort) {
  const ui::QuestionChoice choice = ui::ChoiceOf(ui::AskQuestion(question));
  remember = choice.remember;
  goAhead = choice.goAhead;
  abort = choice.abort;
}

}  // namespace

void ScreenPrompts::ShowNativeErrorPrompt(NativeThread& thread) {
  Ask(ui::InstallErrorQuestion(thread.ErrorText), thread.ErrorRemember, thread.ErrorRetry,
      thread.ErrorAbort);
}

void ScreenPrompts::ShowNativeOverwritePrompt(NativeThread& thread) {
  Ask(ui::OverwriteQuestion(thread.OverwriteText), thread.OverwriteRemember, thread.OverwriteCopy,
      thread.OverwriteAbort);
}

void ScreenPrompts::ShowNativeFolderPrompt(NativeThread& thread) {
  // Cleared first, so a cancelled chooser leaves no answer of an earlier prompt behind and
  // FolderAnswered stays false.
  thread.FolderAnswered = false;
  thread.FolderChosen.clear();
  const std::optional<std::string> chosen =
      chooseFolder_({engine::ExpandVariables("$TITLE$"), thread.FolderLabel, thread.FolderStart});
  if (!chosen) return;
  thread.FolderChosen = *chosen;
  thread.FolderAnswered = true;
}

}  // namespace native
