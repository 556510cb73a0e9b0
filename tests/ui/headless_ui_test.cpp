/*
 * Tests the headless backend of the UI services, together with the free functions (message boxes,
 * questions, input box, pickers, form helpers, screen facts) that route to whichever backend
 * InstallServices has installed. The fixture moves a fresh HeadlessUi into the service slot and
 * keeps a raw pointer to it. Its destructor reinstalls the previous backend, discarding the
 * returned headless one. Scripted answers are used first in, first out; once they run out, each
 * call falls back to its unattended answer. Every request is recorded, and each box and question
 * is echoed to the stream given to HeadlessUi. The last test works without the fixture and checks
 * when the window-backend factory is called.
 */
#include "ui/headless_ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>

#include "support/scoped_env.h"
#include "ui/form_helpers.h"
#include "ui/input_box.h"
#include "ui/install_questions.h"
#include "ui/message_box.h"
#include "ui/pickers.h"
#include "ui/question_box.h"
#include "ui/screen_info.h"
#include "utils/errors.h"

namespace ui {
namespace {

// Installs a fresh headless backend for one test and puts the previous one back.
class HeadlessUiTest : public ::testing::Test {
 protected:
  // ui_ is taken before the move, because owned is empty afterwards.
  HeadlessUiTest() {
    auto owned = std::make_unique<HeadlessUi>(&echo_);
    ui_ = owned.get();
    previous_ = InstallServices(std::move(owned));
  }
  // Runs before the members are destroyed, so echo_ is still alive for as long as the headless
  // backend is installed.
  ~HeadlessUiTest() override { InstallServices(std::move(previous_)); }

  std::ostringstream echo_;
  HeadlessUi* ui_ = nullptr;
  std::unique_ptr<UiServices> previous_;
};

TEST_F(HeadlessUiTest, BoxesTakeScriptedAnswersInOrderThenTheirFirstButton) {
  // Two scripted answers cover the first two boxes. The other two, unscripted, answer with the
  // first button of their set: Retry, then OK.
  ui_->ScriptAnswer(kAnswerNo);
  ui_->ScriptAnswer(kAnswerCancel);
  EXPECT_EQ(ShowMessageBox("Overwrite?", "Cap", kButtonsYesNo | kIconQuestion), kAnswerNo);
  EXPECT_EQ(ShowMessageBoxFor(0x1234, "Again?", "Cap", kButtonsRetryCancel), kAnswerCancel);
  EXPECT_EQ(ShowMessageBoxDirect("Script box", "Cap", kButtonsRetryCancel), kAnswerRetry);
  EXPECT_EQ(ShowMessageBoxDirect2("Other", "Cap", kButtonsOkCancel | kIconWarning), kAnswerOk);

  ASSERT_EQ(ui_->Shown().size(), 4u);
  EXPECT_EQ(ui_->Shown()[0].text, "Overwrite?");
  EXPECT_EQ(ui_->Shown()[0].flags, kButtonsYesNo | kIconQuestion);
  // Boxes shown without an owner record 0; ShowMessageBoxFor records the owner it was given.
  EXPECT_EQ(ui_->Shown()[0].owner, 0u);
  EXPECT_EQ(ui_->Shown()[1].owner, 0x1234u);
  EXPECT_EQ(ui_->Shown()[3].text, "Other");
  // Every box echoes "caption: text" on its own line, whether it was scripted or not.
  EXPECT_EQ(echo_.str(), "Cap: Overwrite?\nCap: Again?\nCap: Script box\nCap: Other\n");
}

// Every button code with every default-button bit: the buttons in order, and the default one is
// what Return presses and what a box answers when nobody presses a button. The icon changes
// nothing; a default bit beyond the last button means the last one.
TEST_F(HeadlessUiTest, EveryButtonCodeAndDefaultBitGiveTheirButtonsAndDefaultAnswer) {
  using Buttons = std::vector<int>;
  const struct {
    int buttons;
    Buttons answers;
  } codes[] = {
      {kButtonsOk, {kAnswerOk}},
      {kButtonsOkCancel, {kAnswerOk, kAnswerCancel}},
      {kButtonsAbortRetryIgnore, {kAnswerAbort, kAnswerRetry, kAnswerIgnore}},
      {kButtonsYesNoCancel, {kAnswerYes, kAnswerNo, kAnswerCancel}},
      {kButtonsYesNo, {kAnswerYes, kAnswerNo}},
      {kButtonsRetryCancel, {kAnswerRetry, kAnswerCancel}},
      {6, {kAnswerOk}},  // no such code
  };
  for (const auto& code : codes) {
    // Each code is tried with no default bit and with the second and third default bits, always
    // together with an icon bit.
    for (int bit : {0, int{kDefaultButton2}, int{kDefaultButton3}}) {
      const int flags = code.buttons | bit | kIconQuestion;
      SCOPED_TRACE(flags);
      // wanted is the 0-based button the bit asks for, and index clamps it to the last button. For
      // example, DefaultButton3 with YesNo asks for 2 and gets 1, which is No.
      const size_t wanted = bit == kDefaultButton3 ? 2 : bit == kDefaultButton2 ? 1 : 0;
      const size_t index = std::min(wanted, code.answers.size() - 1);
      EXPECT_EQ(MessageBoxButtons(flags), code.answers);
      EXPECT_EQ(DefaultButtonIndex(flags), index);
      EXPECT_EQ(DefaultAnswer(flags), code.answers[index]);
      // With nothing scripted, a box answers its default button.
      EXPECT_EQ(ShowMessageBoxDirect("t", "c", flags), code.answers[index]);
    }
  }
  // The cancel question: Yes and No with No the default, so Return does not cancel the setup.
  EXPECT_EQ(ShowMessageBoxFor(1, "Are you sure you want to cancel?", "c", 292), kAnswerNo);
}

// Where windows are required, a box that must be answered does not answer itself without a
// display; a box with OK alone still goes to standard error.
TEST_F(HeadlessUiTest, WithoutADisplayOnlyBoxesWithOkAloneAppear) {
  // The three variables are set aside for this scope so that no display is seen.
  testing_support::ScopedEnv display("DISPLAY", std::nullopt);
  testing_support::ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
  testing_support::ScopedEnv platform("QT_QPA_PLATFORM", std::nullopt);
  EXPECT_EQ(ShowMessageBox("Question?", "c", kButtonsYesNo), kAnswerYes);  // not required
  // The setting is process-wide, so it is put back to false before the test ends.
  SetWindowsRequired(true);
  for (MessageBoxFlags buttons : {kButtonsOkCancel, kButtonsAbortRetryIgnore, kButtonsYesNoCancel,
                                  kButtonsYesNo, kButtonsRetryCancel}) {
    try {
      ShowMessageBoxDirect("Question?", "c", buttons);
      ADD_FAILURE() << buttons << " answered itself";
    } catch (const utils::RuntimeError& e) {
      EXPECT_STREQ(e.what(),
                   "The wizard cannot be shown: no display is available. Run the setup with /s "
                   "to install silently.");
    }
  }
  // OK alone is still shown without a display, and it is echoed.
  EXPECT_EQ(ShowMessageBoxDirect("Done", "c", kButtonsOk | kIconInformation), kAnswerOk);
  SetWindowsRequired(false);
  // Only the two boxes that were answered are echoed; the refused ones leave no line.
  EXPECT_EQ(echo_.str(), "c: Question?\nc: Done\n");
}

// Unscripted, the install questions answer as a run that nobody watches: an error is passed
// over, a replacement is made. Where windows are required and none can be shown they raise.
TEST_F(HeadlessUiTest, QuestionsTakeScriptedAnswersThenTheUnattendedOnes) {
  // One scripted answer: the first question takes it. The second gets the unattended answer to an
  // error (No, pass it over), and the overwrite question gets Yes.
  ui_->ScriptQuestionAnswer(QuestionAnswer::kYesToAll);
  const QuestionRequest error = InstallErrorQuestion("Disk full\n\n/a/b");
  const QuestionRequest overwrite = OverwriteQuestion("/a/b");
  EXPECT_EQ(AskQuestion(error), QuestionAnswer::kYesToAll);
  EXPECT_EQ(AskQuestion(error), QuestionAnswer::kNo);
  EXPECT_EQ(AskQuestion(overwrite), QuestionAnswer::kYes);
  ASSERT_EQ(ui_->QuestionsAsked().size(), 3u);
  EXPECT_EQ(ui_->QuestionsAsked()[2].caption, "Overwrite");
  EXPECT_EQ(echo_.str(),
            "Error: Disk full\n\n/a/b\n\nWould you like to try again?\n"
            "Error: Disk full\n\n/a/b\n\nWould you like to try again?\n"
            "Overwrite: /a/b\n\nWould you like to overwrite this file?\n");

  testing_support::ScopedEnv display("DISPLAY", std::nullopt);
  testing_support::ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
  testing_support::ScopedEnv platform("QT_QPA_PLATFORM", std::nullopt);
  SetWindowsRequired(true);
  // A refused question is not recorded, so the count stays at 3.
  EXPECT_THROW(AskQuestion(overwrite), utils::RuntimeError);
  SetWindowsRequired(false);
  EXPECT_EQ(ui_->QuestionsAsked().size(), 3u);
}

TEST_F(HeadlessUiTest, InputBoxAnswersTheTypedTextOrItsDefault) {
  ui_->ScriptInput("typed");
  // A scripted nullopt means the user cancels, which makes the box answer its default text.
  ui_->ScriptInput(std::nullopt);  // the user cancels
  EXPECT_EQ(InputBoxText("Name", "Your name:", "Anna"), "typed");
  EXPECT_EQ(InputBoxText("Name", "Your name:", "Anna"), "Anna");
  // Unscripted, the box answers its default text.
  EXPECT_EQ(InputBoxText("Name", "Unscripted:", "Bo"), "Bo");
  ASSERT_EQ(ui_->InputsAsked().size(), 3u);
  EXPECT_EQ(ui_->InputsAsked()[0].prompt, "Your name:");
  EXPECT_EQ(ui_->InputsAsked()[2].default_text, "Bo");
}

TEST_F(HeadlessUiTest, FolderPickerSetsTheFolderOnlyWhenConfirmed) {
  ui_->ScriptFolder("/opt/chosen");
  ui_->ScriptFolder(std::nullopt);
  std::string folder = "stale";
  EXPECT_TRUE(SelectFolderDialog("Pick", "/opt", folder, true, 7));
  EXPECT_EQ(folder, "/opt/chosen");
  // A cancelled pick empties the folder rather than leaving the old value; the unscripted call
  // below does the same.
  EXPECT_FALSE(SelectFolderDialog2("Pick", "/opt", folder, false, 0));
  EXPECT_EQ(folder, "");
  folder = "stale";
  EXPECT_FALSE(SelectFolderDialog("Unscripted", "", folder, false, 0));
  EXPECT_EQ(folder, "");

  ASSERT_EQ(ui_->FoldersAsked().size(), 3u);
  EXPECT_EQ(ui_->FoldersAsked()[0].caption, "Pick");
  EXPECT_EQ(ui_->FoldersAsked()[0].initial_folder, "/opt");
  EXPECT_TRUE(ui_->FoldersAsked()[0].show_hidden);
  // The request keeps every argument, down to the hidden-folder flag and the help context.
  EXPECT_EQ(ui_->FoldersAsked()[0].help_context, 7);
}

TEST_F(HeadlessUiTest, FilePickerFillsInTheAllFilesFilterAndKeepsTheNameWhenCancelled) {
  ui_->ScriptFile("/home/u/report.txt");
  std::string name = "start.txt";
  EXPECT_TRUE(ChooseFileDialog(name, "", ".txt", "Save report", "/home/u", true));
  EXPECT_EQ(name, "/home/u/report.txt");

  name = "start.txt";
  // Nothing is left scripted, so this pick is cancelled and name keeps its value, unlike the
  // folder picker's argument.
  EXPECT_FALSE(ChooseFileDialog(name, "Texts|*.txt", "", "Open", "/tmp", false));
  EXPECT_EQ(name, "start.txt");

  ASSERT_EQ(ui_->FilesAsked().size(), 2u);
  const FileRequest& save = ui_->FilesAsked()[0];
  // An empty filter is filled in with the all-files pair; a filter that is given passes through
  // unchanged.
  EXPECT_EQ(save.filter, "All files (*)|*");
  // The request records the name that was passed in, not the answer.
  EXPECT_EQ(save.file_name, "start.txt");
  EXPECT_EQ(save.default_extension, ".txt");
  EXPECT_EQ(save.title, "Save report");
  EXPECT_EQ(save.initial_folder, "/home/u");
  EXPECT_TRUE(save.save);
  EXPECT_EQ(ui_->FilesAsked()[1].filter, "Texts|*.txt");
  EXPECT_FALSE(ui_->FilesAsked()[1].save);
}

TEST_F(HeadlessUiTest, FormHelpersHaveNoWindowsToWorkOn) {
  // Headless, hiding glyphs and the window effects do nothing. Asking for a window's client offset
  // has no answer, however, and raises.
  EXPECT_NO_THROW(HideBitBtnGlyphs());
  EXPECT_THROW(FormClientTopOffset(0x10), utils::RuntimeError);
  EXPECT_NO_THROW(ApplyWindowEffect(0x10));
  EXPECT_NO_THROW(ResizeWindowEffect(0x10));
}

TEST_F(HeadlessUiTest, WithoutAScreenEveryScreenFactIsZero) {
  const ScreenInfo screen = PrimaryScreenInfo();
  EXPECT_EQ(screen.width, 0);
  EXPECT_EQ(screen.height, 0);
  EXPECT_EQ(screen.colorDepth, 0);
  EXPECT_EQ(screen.horizontalPixelsPerInch, 0);
  EXPECT_EQ(screen.verticalPixelsPerInch, 0);
  // Reading the screen facts shows no box.
  EXPECT_TRUE(ui_->Shown().empty());
}

// The window backend is created by the first box, and only when a display exists.
TEST(WindowBackendChoice, FactoryIsUsedOnlyWithADisplay) {
  // Emptying the slot makes Services() choose a backend itself; the previous one is put back at
  // the end.
  auto previous = InstallServices(nullptr);
  int created = 0;
  SetWindowBackendFactory([&created] {
    ++created;
    return std::make_unique<HeadlessUi>();
  });
  {
    testing_support::ScopedEnv display("DISPLAY", std::nullopt);
    testing_support::ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    testing_support::ScopedEnv platform("QT_QPA_PLATFORM", std::nullopt);
    EXPECT_FALSE(DisplayAvailable());
    // With no display, Services() does not call the factory.
    Services();
    EXPECT_EQ(created, 0);
    // Clearing the slot again makes the next Services() choose anew.
    InstallServices(nullptr);
    // The offscreen platform counts as a display, so the factory is now used.
    testing_support::ScopedEnv offscreen("QT_QPA_PLATFORM", "offscreen");
    Services();
    // The second call reuses the backend already created, so the factory has run once.
    Services();
    EXPECT_EQ(created, 1);
    InstallServices(nullptr);
    testing_support::ScopedEnv x11("DISPLAY", ":987");  // set, but no X server answers there
    testing_support::ScopedEnv other("QT_QPA_PLATFORM", "xcb");
    // A set variable alone does not count as a display, and the factory stays unused.
    EXPECT_FALSE(DisplayAvailable());
    Services();
    EXPECT_EQ(created, 1);
    InstallServices(nullptr);
  }
  // Both settings are process-wide, so they are reset for the tests that follow.
  SetWindowBackendFactory(nullptr);
  InstallServices(std::move(previous));
}

}  // namespace
}  // namespace ui
