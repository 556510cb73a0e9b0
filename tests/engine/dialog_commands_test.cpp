#include "engine/commands/dialog_commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/commands/worker_wait.h"
#include "engine/engine_globals.h"
#include "engine/hosts/dialog_host.h"
#include "engine/hosts/native_rollback.h"
#include "engine/hosts/progress_display.h"
#include "engine/interpreter/script_run.h"
#include "engine/script_harness.h"
#include "engine/variables/variable_store.h"
#include "ui/message_box.h"

namespace {

using ::testing::ElementsAre;
using testing_support::ScriptHarness;

// The dialog pool as the interpreter sees it: each call is logged; displays answer in turn.
class RecordingDialogHost : public engine::DialogHost {
 public:
  // value is the code ShowPoolDialog returns (2, 6, 7 or 8 here, or a window handle for a modeless
  // page); custom is handed back as the custom answer.
  struct Answer {
    std::int64_t value;
    std::string custom;
  };
  void DoneDialogPool() override {}
  std::optional<std::string> SelectLanguage(const std::vector<std::string>&,
                                            const std::string& preselected) override {
    return preselected;
  }
  // The page keys logged are the line indices of the Display Dialog lines in each script, e.g.
  // "prepare 1" for a dialog on the second line.
  void PrepareDialog(const std::string& key) override { log.push_back("prepare " + key); }
  void RestoreDialogTexts(const std::string& key) override { log.push_back("restore " + key); }
  std::int64_t ShowPoolDialog(const std::string& key, std::string& customAnswer,
                              bool modal) override {
    log.push_back(std::string(modal ? "modal " : "modeless ") + key);
    if (engine::Globals().silentMode) return 6;
    // With the queue empty, 6 is answered as well.
    Answer answer = answers.empty() ? Answer{6, ""} : answers.front();
    if (!answers.empty()) answers.pop_front();
    customAnswer = answer.custom;
    return answer.value;
  }
  void HidePoolDialog(const std::string& key) override { log.push_back("hide " + key); }
  void SetModelessDialogHandle(std::uint64_t handle) override { modeless = handle; }

  std::deque<Answer> answers;
  std::vector<std::string> log;
  // Starts at 99, so a test can see that the interpreter set it to 0.
  std::uint64_t modeless = 99;
};

class ProgressRecorder : public engine::ProgressDisplay {
 public:
  void UpdateProgressDialog(const std::string&, std::int64_t, std::int64_t, std::int64_t,
                            bool) override {}
  void ReportThreadProgress(const std::string& text, std::int64_t progress, std::int64_t maximum,
                            std::int64_t minimum) override {
    // Each report reads "text progress/minimum-maximum", so " 10/0-100" is an empty text at 10 in
    // a range of 0 to 100.
    reports.push_back(text + " " + std::to_string(progress) + "/" + std::to_string(minimum) + "-" +
                      std::to_string(maximum));
  }
  std::vector<std::string> reports;
};

class DialogCommands : public ::testing::Test {
 protected:
  RecordingDialogHost host_;
  // Declared after host_, so it is built after the host and removed before it; the host stays
  // installed for the whole test.
  engine::ScopedDialogHost installed_{host_};
};

// Codes map 2 to CANCEL, 6 to NEXT and 7 to BACK, while 8 upper-cases the custom answer, non-ASCII
// letters included. A modal display turns WINDOWHANDLE from 77 to 0, and with no later page
// nothing is restored.
TEST_F(DialogCommands, DisplayResultsFollowTheAnswerOfTheDialog) {
  struct Case {
    const char* what;
    RecordingDialogHost::Answer answer;
    const char* result;
  };
  const Case cases[] = {
      {"cancel", {2, ""}, "CANCEL"},
      {"next", {6, ""}, "NEXT"},
      {"back", {7, ""}, "BACK"},
      {"custom answer, upper-cased", {8, "btnMehr"}, "BTNMEHR"},
      {"custom answer with a non-ASCII letter", {8, "schön"}, "SCHÖN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host_.answers = {c.answer};
    host_.log.clear();
    ScriptHarness h;
    h.Silent(false);
    EXPECT_EQ(h.Run({"Set Variable\tWINDOWHANDLE\t77", "Display Dialog\tPage\tresult\tTRUE\t\t\t"}),
              0);
    EXPECT_EQ(h.Var("RESULT"), c.result);
    EXPECT_EQ(h.Var("WINDOWHANDLE"), "0");
    EXPECT_THAT(host_.log, ElementsAre("prepare 1", "modal 1"));
  }
}

// The modeless first page answers 4242, which HANDLE copies from WINDOWHANDLE while the page is
// up, and SHOWN reads NOTMODAL. By the end, after Hide Dialog, both the variable and the host's
// handle are 0.
TEST_F(DialogCommands, ModelessDisplayKeepsItsHandleUntilHideDialog) {
  host_.answers = {{4242, ""}, {6, ""}};
  ScriptHarness h;
  h.Silent(false);
  EXPECT_EQ(
      h.Run({"Display Dialog\tProgress\tshown\tFALSE\t\t\t", "Set Variable\tHANDLE\t$WINDOWHANDLE$",
             "Hide Dialog", "Display Dialog\tNext\tnext\tTRUE\t\t\t"}),
      0);
  EXPECT_EQ(h.Var("SHOWN"), "NOTMODAL");
  EXPECT_EQ(h.Var("HANDLE"), "4242");
  EXPECT_EQ(h.Var("WINDOWHANDLE"), "0");
  EXPECT_EQ(host_.modeless, 0U);
  // The modeless page's texts are put back only once it was hidden, before the next page.
  EXPECT_THAT(host_.log, ElementsAre("prepare 0", "modeless 0", "hide temp", "restore 0",
                                     "prepare 3", "modal 3"));
}

// Three modal pages: each page's texts are restored just before the next is prepared, and the last
// page is left unrestored.
TEST_F(DialogCommands, ShownPagesAreRestoredBeforeTheNextOneIsPrepared) {
  ScriptHarness h;
  h.Silent(false);
  h.Run({"Display Dialog\tA\t\tTRUE\t\t\t", "Display Dialog\tB\t\tTRUE\t\t\t",
         "Display Dialog\tC\t\tTRUE\t\t\t"});
  EXPECT_THAT(host_.log, ElementsAre("prepare 0", "modal 0", "restore 0", "prepare 1", "modal 1",
                                     "restore 1", "prepare 2", "modal 2"));
}

// The first display's skip variable matches its skip value TRUE, so nothing is shown and R keeps
// "untouched". The second's skip value FALSE does not match SKIPIT's true, so that page shows and
// answers NEXT.
TEST_F(DialogCommands, SkipVariableHoldingTheSkipValueShowsNothing) {
  ScriptHarness h;
  h.Silent(false);
  h.Run({"Set Variable\tSKIPIT\ttrue", "Set Variable\tR\tuntouched",
         "Set Variable\tWINDOWHANDLE\t5", "Display Dialog\tPage\tR\tTRUE\t$SKIPIT$\t\tTRUE",
         "Display Dialog\tPage\tR2\tTRUE\tSKIPIT\t\tFALSE"});
  EXPECT_EQ(h.Var("R"), "untouched");
  EXPECT_EQ(h.Var("R2"), "NEXT");
  EXPECT_THAT(host_.log, ElementsAre("prepare 4", "modal 4"));
}

// A skip variable holding "maybe" fails before the host is called: the run ends with a nonzero
// code and AFTER is never set.
TEST_F(DialogCommands, SkipVariableWithoutATruthValueEndsTheScript) {
  ScriptHarness h;
  EXPECT_NE(h.Run({"Set Variable\tSKIPIT\tmaybe", "Display Dialog\tPage\tR\tTRUE\tSKIPIT\t\tTRUE",
                   "Set Variable\tAFTER\treached"}),
            0);
  EXPECT_FALSE(h.Exists("AFTER"));
  EXPECT_TRUE(host_.log.empty());
}

// Pages marked modeless are shown modal inside the loop. The answers next, back, next, cancel go
// One, Two, back to One, Two, and then cancel leaves the loop so the line after End runs.
TEST_F(DialogCommands, InsideAWizardLoopEveryPageIsModalAndSteersTheLoop) {
  host_.answers = {{6, ""}, {7, ""}, {6, ""}, {2, ""}};
  ScriptHarness h;
  h.Silent(false);
  EXPECT_EQ(h.Run({"Wizard Loop", "Display Dialog\tOne\tR1\tFALSE\t\t\t",
                   "Display Dialog\tTwo\tR2\tFALSE\t\t\t", "End", "Set Variable\tAFTER\treached"}),
            0);
  EXPECT_THAT(host_.log,
              ElementsAre("prepare 1", "modal 1", "restore 1", "prepare 2", "modal 2", "restore 2",
                          "prepare 1", "modal 1", "restore 1", "prepare 2", "modal 2"));
  EXPECT_EQ(h.Var("R2"), "CANCEL");
  EXPECT_EQ(h.Var("AFTER"), "reached");
}

TEST_F(DialogCommands, SilentRunsAnswerNextAndAskNothing) {
  ScriptHarness h;  // silent
  h.Ui().ScriptAnswer(7);
  h.Ui().ScriptInput("typed");
  h.Ui().ScriptFolder("/chosen");
  h.Ui().ScriptFile("/chosen/file");
  const char* keep[] = {"MB", "TXT", "DIR", "FILE"};
  std::vector<std::string> lines;
  for (const char* name : keep) lines.push_back(std::string("Set Variable\t") + name + "\tkept");
  lines.insert(
      lines.end(),
      {"Display Dialog\tProgress\tSHOWN\tFALSE\t\t\t", "Display Dialog\tPage\tPAGE\tTRUE\t\t\t",
       "MessageBox\tCap\tText\t1\t4\tMB", "Prompt for Text\tCap\tTXT\tPrompt",
       "Browse for Folder\tCap\t/\tDIR", "Browse for File\tTitle\t\tFALSE\tFILE\t\t\t"});
  EXPECT_EQ(h.Run(lines), 0);
  EXPECT_EQ(h.Var("SHOWN"), "NEXT");  // no window handle in disguise
  EXPECT_EQ(h.Var("PAGE"), "NEXT");
  EXPECT_EQ(h.Var("WINDOWHANDLE"), "0");
  EXPECT_EQ(host_.modeless, 0U);
  for (const char* name : keep) EXPECT_EQ(h.Var(name), "kept") << name;
  EXPECT_TRUE(h.Boxes().empty());
  EXPECT_TRUE(h.Ui().InputsAsked().empty());
  EXPECT_TRUE(h.Ui().FoldersAsked().empty());
  EXPECT_TRUE(h.Ui().FilesAsked().empty());
}

// Flags add an icon code (index 0 to 3 gives 64, 32, 48, 16) to a button code (index 0 to 5 gives
// 2, 0, 1, 5, 4, 3), so icon 1 with button 4 gives 32 + 4 = 36. Out-of-range indices give 0;
// answers 1 to 7 name OK through NO, and 0 and 8 are empty.
TEST(MessageBoxFlags, EveryIconAndButtonCode) {
  const int icons[] = {64, 32, 48, 16};
  const int buttons[] = {2, 0, 1, 5, 4, 3};
  for (int icon = 0; icon < 4; ++icon)
    for (int button = 0; button < 6; ++button)
      EXPECT_EQ(engine::ScriptMessageBoxFlags(icon, button), icons[icon] + buttons[button])
          << icon << "/" << button;
  EXPECT_EQ(engine::ScriptMessageBoxFlags(9, 9), 0);
  const char* answers[] = {"", "OK", "CANCEL", "ABORT", "RETRY", "IGNORE", "YES", "NO", ""};
  for (int answer = 0; answer <= 8; ++answer)
    EXPECT_EQ(engine::MessageBoxAnswerText(answer), answers[answer]) << answer;
}

TEST(MessageBoxCommand, ShowsTheBoxAndWritesTheAnswer) {
  ScriptHarness h;
  h.Silent(false);
  h.Ui().ScriptAnswer(7);
  // The text is expanded ("Hi $WHO$" becomes "Hi world"), and answer 7 is written as NO.
  EXPECT_EQ(h.Run({"Set Variable\tWHO\tworld", "MessageBox\tHello\tHi $WHO$\t1\t4\tanswer"}), 0);
  ASSERT_EQ(h.Boxes().size(), 1U);
  EXPECT_EQ(h.Boxes()[0].caption, "Hello");
  EXPECT_EQ(h.Boxes()[0].text, "Hi world");
  EXPECT_EQ(h.Boxes()[0].flags, 32 + 4);
  EXPECT_EQ(h.Var("ANSWER"), "NO");
}

// An answer of 0 shows the box again. With 0 then 4, two boxes give RETRY. With 0 every time, the
// box shows three times and then takes the first button of button code 3 (flag 5).
TEST(MessageBoxCommand, ABoxAnsweringZeroIsAskedAgainThenEndsWithItsDefault) {
  ScriptHarness once;
  once.Silent(false);
  once.Ui().ScriptAnswer(0);
  once.Ui().ScriptAnswer(4);
  once.Run({"MessageBox\tC\tT\t2\t3\tR"});
  EXPECT_EQ(once.Boxes().size(), 2U);
  EXPECT_EQ(once.Var("R"), "RETRY");

  ScriptHarness always;
  always.Silent(false);
  for (int i = 0; i < 10; ++i) always.Ui().ScriptAnswer(0);
  always.Run({"MessageBox\tC\tT\t2\t3\tR"});
  EXPECT_EQ(always.Boxes().size(), 3U);
  EXPECT_EQ(always.Var("R"), "RETRY");  // the first button of Retry, Cancel
}

TEST(MessageBoxCommand, ACodeThatIsNoIntegerEndsTheScript) {
  ScriptHarness h;
  // The icon code "one" is not an integer, so the run ends with a nonzero code before the next
  // line.
  EXPECT_NE(h.Run({"MessageBox\tC\tT\tone\t0\tR", "Set Variable\tAFTER\treached"}), 0);
  EXPECT_FALSE(h.Exists("AFTER"));
}

// Cancelled prompts and browses write the empty text, overwriting DIR2's "kept". A chosen folder
// gains a trailing "/", and the expanded initial folder "/Users/me//Apps" is passed with the
// doubled slash made single.
TEST(PromptAndBrowseCommands, WriteTheAnswerOrTheEmptyTextWhenCancelled) {
  ScriptHarness h;
  h.Silent(false);
  h.Ui().ScriptInput("Jane");
  h.Ui().ScriptInput(std::nullopt);
  h.Ui().ScriptFolder("/Users/me/Apps");
  h.Ui().ScriptFolder(std::nullopt);
  h.Ui().ScriptFile("/Users/me/notes.txt");
  h.Ui().ScriptFile(std::nullopt);
  // Browse for File fields as used here: title, an empty field, save flag, variable, default
  // extension, initial folder and filter.
  EXPECT_EQ(
      h.Run({"Set Variable\tHOME\t/Users/me/", "Prompt for Text\tName\tname\tYour name?",
             "Prompt for Text\tName\tname2\tAgain?", "Browse for Folder\tPick\t$HOME$/Apps\tdir",
             "Set Variable\tDIR2\tkept", "Browse for Folder\tPick\t/\tdir2",
             "Browse for File\tOpen\t\tTRUE\tfile\ttxt\t$HOME$\tText|*.txt",
             "Browse for File\tOpen\t\tFALSE\tfile2\t\t\t"}),
      0);
  EXPECT_EQ(h.Var("NAME"), "Jane");
  EXPECT_EQ(h.Var("NAME2"), "");
  EXPECT_EQ(h.Var("DIR"), "/Users/me/Apps/");
  EXPECT_EQ(h.Var("DIR2"), "");  // cancelled: empty, no "/"
  EXPECT_EQ(h.Var("FILE"), "/Users/me/notes.txt");
  EXPECT_EQ(h.Var("FILE2"), "");
  ASSERT_EQ(h.Ui().InputsAsked().size(), 2U);
  EXPECT_EQ(h.Ui().InputsAsked()[0].prompt, "Your name?");
  ASSERT_EQ(h.Ui().FoldersAsked().size(), 2U);
  EXPECT_EQ(h.Ui().FoldersAsked()[0].initial_folder, "/Users/me/Apps");  // "//" made "/"
  EXPECT_EQ(h.Ui().FoldersAsked()[0].caption, "Pick");
  ASSERT_EQ(h.Ui().FilesAsked().size(), 2U);
  EXPECT_TRUE(h.Ui().FilesAsked()[0].save);
  EXPECT_EQ(h.Ui().FilesAsked()[0].default_extension, "txt");
  EXPECT_EQ(h.Ui().FilesAsked()[0].filter, "Text|*.txt");
  EXPECT_EQ(h.Ui().FilesAsked()[0].initial_folder, "/Users/me/");
}

// The 4242 answer makes the page modeless, so progress is reported with an empty text against 0 to
// 100 while the page is on screen.
TEST_F(DialogCommands, ModelessDialogShowsScriptProgressOncePerChange) {
  host_.answers = {{4242, ""}};
  ProgressRecorder progress;
  engine::ScopedProgressDisplay installed(progress);
  ScriptHarness h;
  h.Silent(false);
  EXPECT_EQ(h.Run({"Set Variable\tPROGRESS\t10", "Display Dialog\tProgress\t\tFALSE\t\t\t",
                   "Set Variable\tPROGRESS\t40", "Comment", "Comment", "Set Variable\tPROGRESS\t50",
                   "Create Shortcut\t\t\t\t\t\t\t\t\t", "Hide Dialog", "Set Variable\tPROGRESS\t60",
                   "Comment"}),
            0);
  // Before "Set Variable" PROGRESS is still 10 (first report); the first "Comment" sees 40;
  // "Create Shortcut" does not report 50; after "Hide Dialog" nothing is on screen to report to.
  EXPECT_THAT(progress.reports, ElementsAre(" 10/0-100", " 40/0-100"));
}

// The step time depends on both the command and the flag: Edit INI File gets none with true but
// after with false.
TEST(ModelessProgressStep, WhenTheStepRunsAroundACommand) {
  using engine::ProgressStepTime;
  EXPECT_EQ(engine::ModelessProgressStepTime("Comment", true), ProgressStepTime::kBefore);
  EXPECT_EQ(engine::ModelessProgressStepTime("Run Program", false), ProgressStepTime::kNone);
  EXPECT_EQ(engine::ModelessProgressStepTime("Display Dialog", false), ProgressStepTime::kNone);
  EXPECT_EQ(engine::ModelessProgressStepTime("Set 64 Bit Mode", true), ProgressStepTime::kAfter);
  EXPECT_EQ(engine::ModelessProgressStepTime("Edit INI File", true), ProgressStepTime::kNone);
  EXPECT_EQ(engine::ModelessProgressStepTime("Edit INI File", false), ProgressStepTime::kAfter);
}

class CountingRollback : public engine::NativeRollback {
 public:
  // Counts the rollbacks and reports success each time.
  bool RollbackNativeChanges() override {
    ++calls;
    return true;
  }
  int calls = 0;
};

// A cancel either rolls back and ends the loop (ABORTONERROR TRUE, so HandleCancel returns false)
// or goes on without rollback and sets ABORTEDONERROR to TRUE. A "Setup cancelled" box with flags
// 16 appears only when the run is not silent and not already aborted.
TEST(CancelHandling, RollsBackAndEndsOrGoesOnAsABORTONERRORSays) {
  struct Case {
    const char* what;
    const char* abortOnError;
    const char* abortedBefore;
    bool silent;
    bool ends;
    size_t boxes;
    const char* abortedAfter;
  };
  const Case cases[] = {
      {"end after rollback", "TRUE", "FALSE", false, true, 1, "FALSE"},
      {"go on, marked", "FALSE", "FALSE", false, false, 1, "TRUE"},
      {"already aborted: no second box", "FALSE", "TRUE", false, false, 0, "TRUE"},
      {"silent: no box", "TRUE", "FALSE", true, true, 0, "FALSE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CountingRollback rollback;
    engine::ScopedNativeRollback installed(rollback);
    ScriptHarness h;  // for its boxes
    // HandleCancel needs only a ScriptRun, built here on empty lists; the harness above records
    // the boxes.
    engine::ScriptLists lists;
    engine::ParameterLists parameters;
    engine::ScriptRun run(lists, parameters);
    engine::Globals().silentMode = c.silent;
    engine::DefineVariable("ABORTONERROR", c.abortOnError, "");
    engine::DefineVariable("ABORTEDONERROR", c.abortedBefore, "");
    EXPECT_EQ(engine::HandleCancel(run, "Sleep Cancel"), !c.ends);  // true: the script goes on
    EXPECT_EQ(run.LoopEnded(), c.ends);
    EXPECT_EQ(rollback.calls, c.ends ? 1 : 0);
    EXPECT_EQ(engine::GetVariable("ABORTEDONERROR"), c.abortedAfter);
    ASSERT_EQ(h.Boxes().size(), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(h.Boxes()[0].text, "Setup cancelled");
      EXPECT_EQ(h.Boxes()[0].flags, 16);
    }
  }
}

}  // namespace
