#include "native/install/screen_prompts.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "engine/hosts/progress_display.h"
#include "engine/script_harness.h"
#include "engine/variables/variable_store.h"
#include "native/install/native_engine_host.h"
#include "native/install/native_thread.h"
#include "support/temp_dir.h"
#include "ui/event_loop.h"
#include "ui/question_box.h"

// The engine's questions as a user at the screen answers them, through real script runs: the
// engine thread asks, the main thread shows the question (here the headless backend with
// scripted answers) and the engine acts on the answer.
namespace {

namespace fs = std::filesystem;
using testing_support::ReadTextFile;
using testing_support::ScriptHarness;
using testing_support::TempDir;
using testing_support::WriteTextFile;
using ui::QuestionAnswer;

class ScreenPromptsTest : public testing::Test {
 protected:
  ScreenPromptsTest() {
    native::Native().RetryPause = std::chrono::milliseconds(1);
    WriteTextFile(data / "a.txt", "new a");
    WriteTextFile(data / "b.txt", "new b");
  }
  ~ScreenPromptsTest() override { native::Native().RetryPause = std::chrono::milliseconds(1000); }

  ScriptHarness& Harness(const std::vector<std::string>& files) {
    std::vector<std::string> conf = {"product_code = {PRODUCT}"};
    for (const auto& file : files) conf.push_back("install_files.1 = " + file);
    h.Conf(conf).DataFolder(data.Path() + "/").Silent(false);
    return h;
  }
  static std::string InstallLine() {
    return "Install "
           "Files\t\t\t$TARGETDIR$\tFALSE\tFALSE\tFALSE\tFALSE\t\tFALSE\tFALSE\tFALSE\tFALSE";
  }
  std::string Target() const { return parent.Path() + "/app"; }
  std::string SetTarget() const { return "Set Variable\tTARGETDIR\t" + Target(); }
  void Script(const std::vector<QuestionAnswer>& answers) {
    for (QuestionAnswer answer : answers) h.Ui().ScriptQuestionAnswer(answer);
  }

  TempDir data;
  TempDir parent;
  ScriptHarness h;
  native::ScopedNativeEngineHost engine;
  std::vector<native::FolderPromptRequest> foldersAsked;
  std::vector<std::optional<std::string>> folderAnswers;
  native::ScreenPrompts prompts{[this](const native::FolderPromptRequest& request) {
    foldersAsked.push_back(request);
    std::optional<std::string> answer;
    if (!folderAnswers.empty()) {
      answer = folderAnswers.front();
      folderAnswers.erase(folderAnswers.begin());
    }
    return answer;
  }};
  native::ScopedNativePrompts installed{prompts};
};

// Two sources are missing: each failure asks unless an answer to all was given.
TEST_F(ScreenPromptsTest, ErrorQuestionAnswersRetryIgnoreRememberAndAbort) {
  struct Case {
    std::vector<QuestionAnswer> answers;
    size_t asked;
    const char* policyAfter;  // NATIVE_ERROR
    const char* endBox;       // the box that ends the script; null when the script goes on
  };
  const Case cases[] = {
      {{QuestionAnswer::kNo, QuestionAnswer::kNo}, 2, "PROMPT", nullptr},
      {{QuestionAnswer::kYes, QuestionAnswer::kNo, QuestionAnswer::kNo}, 3, "PROMPT", nullptr},
      {{QuestionAnswer::kNoToAll}, 1, "IGNORE", nullptr},
      // Retried from now on, without asking, until the engine gives up: the box shows the
      // failure, not a cancel.
      {{QuestionAnswer::kYesToAll}, 1, "RETRY", "missing1.txt\n\nGiven up after 10 retries"},
      {{QuestionAnswer::kCancel}, 1, "PROMPT", "Setup cancelled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    TempDir fresh;
    ScriptHarness& run = Harness({"missing1.txt", "a.txt", "missing2.txt", "b.txt"});
    const size_t before = run.Ui().QuestionsAsked().size();
    Script(c.answers);
    run.Run({"Set Variable\tTARGETDIR\t" + fresh.Path() + "/app",
             "Set Variable\tNATIVE_ERROR\tPROMPT", InstallLine(), "Set Variable\tREACHED\tTRUE"});
    const auto& asked = run.Ui().QuestionsAsked();
    ASSERT_EQ(asked.size() - before, c.asked);
    EXPECT_EQ(asked.back().kind, ui::QuestionKind::kError);
    EXPECT_EQ(asked.back().caption, "Error");
    EXPECT_THAT(asked.back().text, testing::HasSubstr("missing"));
    EXPECT_THAT(asked.back().text, testing::EndsWith("\n\nWould you like to try again?"));
    EXPECT_EQ(run.Var("NATIVE_ERROR"), c.policyAfter);
    if (c.endBox) {
      EXPECT_TRUE(run.Var("REACHED").empty());
      EXPECT_FALSE(fs::exists(fresh.Path() + "/app/b.txt"));
      ASSERT_FALSE(run.Boxes().empty());
      EXPECT_THAT(run.Boxes().back().text, testing::EndsWith(c.endBox));
    } else {
      EXPECT_EQ(ReadTextFile(fresh.Path() + "/app/b.txt"), "new b");
      EXPECT_EQ(run.Var("REACHED"), "TRUE");
    }
  }
}

// Both targets exist and are older than their sources: each is a question.
TEST_F(ScreenPromptsTest, OverwriteQuestionAnswersReplaceKeepRememberAndAbort) {
  struct Case {
    std::vector<QuestionAnswer> answers;
    size_t asked;
    const char* policyAfter;  // NATIVE_OVERWRITE
    const char* a;            // a.txt afterwards
    const char* b;            // b.txt afterwards
  };
  const Case cases[] = {
      {{QuestionAnswer::kYes, QuestionAnswer::kNo}, 2, "PROMPT", "new a", "old b"},
      {{QuestionAnswer::kNo, QuestionAnswer::kYes}, 2, "PROMPT", "old a", "new b"},
      {{QuestionAnswer::kYesToAll}, 1, "ALWAYS", "new a", "new b"},
      {{QuestionAnswer::kNoToAll}, 1, "NEVER", "old a", "old b"},
      {{QuestionAnswer::kCancel}, 1, "PROMPT", "old a", "old b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.policyAfter + std::string(" ") + c.a + " " + c.b);
    TempDir fresh;
    const std::string app = fresh.Path() + "/app";
    fs::create_directories(app);
    for (const char* name : {"a.txt", "b.txt"}) {
      WriteTextFile(app + "/" + name, std::string("old ") + name[0]);
      const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
      ::utimensat(AT_FDCWD, (app + "/" + name).c_str(), old, 0);
    }
    ScriptHarness& run = Harness({"a.txt", "b.txt"});
    const size_t before = run.Ui().QuestionsAsked().size();
    Script(c.answers);
    run.Run({"Set Variable\tTARGETDIR\t" + app, "Set Variable\tNATIVE_OVERWRITE\tPROMPT",
             InstallLine()});
    const auto& asked = run.Ui().QuestionsAsked();
    ASSERT_EQ(asked.size() - before, c.asked);
    EXPECT_EQ(asked[before].kind, ui::QuestionKind::kConfirmation);
    EXPECT_EQ(asked[before].caption, "Overwrite");
    EXPECT_THAT(asked[before].text, testing::StartsWith(app + "/a.txt\n\nOld file version: "));
    EXPECT_THAT(asked[before].text, testing::HasSubstr("<no version information>"));
    EXPECT_EQ(run.Var("NATIVE_OVERWRITE"), c.policyAfter);
    EXPECT_EQ(ReadTextFile(app + "/a.txt"), c.a);
    EXPECT_EQ(ReadTextFile(app + "/b.txt"), c.b);
  }
}

// Once the engine thread exists, a maintenance run asks for the sources through the folder
// chooser: a folder whose "data" holds the marker is taken; cancelling ends the script.
TEST_F(ScreenPromptsTest, SourcesPromptAsksThroughTheFolderChooser) {
  TempDir elsewhere;
  fs::create_directories(elsewhere / "data");
  fs::copy(data.Path(), elsewhere / "data", fs::copy_options::recursive);
  WriteTextFile(elsewhere / "data/{PRODUCT}", "");
  folderAnswers = {data.Path(), elsewhere.Path()};  // no marker in the first: asked again
  ASSERT_EQ(Harness({"a.txt"}).Run({SetTarget(), "Set Variable\tTITLE\tMy Product",
                                    "Create Folder\t$TARGETDIR$", "Set Variable\tMAINTENANCE\tTRUE",
                                    InstallLine()}),
            0);
  ASSERT_EQ(foldersAsked.size(), 2u);
  EXPECT_EQ(foldersAsked[0].caption, "My Product");
  EXPECT_EQ(foldersAsked[0].label,
            "Please locate your original setup sources to continue operation");
  EXPECT_EQ(ReadTextFile(Target() + "/a.txt"), "new a");

  foldersAsked.clear();
  TempDir other;
  ASSERT_EQ(
      Harness({"a.txt"})
          .DataFolder(other.Path() + "/")
          .Run({"Set Variable\tTARGETDIR\t" + other.Path() + "/app", "Create Folder\t$TARGETDIR$",
                "Set Variable\tMAINTENANCE\tTRUE", InstallLine(), "Set Variable\tREACHED\tTRUE"}),
      16);
  EXPECT_EQ(foldersAsked.size(), 1u);
  EXPECT_EQ(h.Var("PELK_IsCancelled"), "TRUE");
  EXPECT_TRUE(h.Var("REACHED").empty());
}

// The user cancels while a failed step is tried again; the engine thread, already asked to stop,
// still asks its question, and the question stays open longer than a watchdog of a stalled worker
// waits (5 s), the main loop running its timers as a window's modal wait does. The engine thread
// is never given up: its answer is acted on, and the rollback starts only after it has ended.
TEST_F(ScreenPromptsTest, AQuestionOpenAfterACancelNeverLetsTheEngineThreadBeGivenUp) {
  // The cancel button, pressed while the engine thread tries the step again: the thread goes on
  // once the spooler has seen it.
  class CancelDuringRetry : public engine::ProgressDisplay {
   public:
    void UpdateProgressDialog(const std::string&, std::int64_t, std::int64_t, std::int64_t,
                              bool) override {}
    void ReportThreadProgress(const std::string& text, std::int64_t progress, std::int64_t maximum,
                              std::int64_t minimum) override {
      engine::ProgressDisplay::ReportThreadProgress(text, progress, maximum, minimum);
      native::NativeThread* thread = retrying.exchange(nullptr);
      if (thread == nullptr) return;
      engine::SetVariable("PELK_IsCancelled", "TRUE", "test");
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!thread->StopRequested() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::atomic<native::NativeThread*> retrying{nullptr};
  };
  // Yes at the first question; the second is answered No after 5.5 s.
  class SlowSecondAnswer : public native::NativePrompts {
   public:
    explicit SlowSecondAnswer(CancelDuringRetry& cancel) : cancel_(cancel) {}
    void ShowNativeErrorPrompt(native::NativeThread& thread) override {
      thread.ErrorRemember = thread.ErrorAbort = false;
      if (++asked == 1) {
        thread.ErrorRetry = true;
        cancel_.retrying = &thread;
        return;
      }
      stopAskedBefore = thread.StopRequested();
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(5500);
      while (std::chrono::steady_clock::now() < until)
        ui::MainLoop().WaitForEvent(std::chrono::milliseconds(100));
      thread.ErrorRetry = false;
      engineThread = native::Native().Thread;
    }
    void ShowNativeOverwritePrompt(native::NativeThread& thread) override {
      thread.OverwriteCopy = true;
    }
    void ShowNativeFolderPrompt(native::NativeThread& thread) override {
      thread.FolderAnswered = false;
    }
    int asked = 0;
    bool stopAskedBefore = false;
    std::shared_ptr<native::NativeThread> engineThread;

   private:
    CancelDuringRetry& cancel_;
  };
  CancelDuringRetry cancel;
  engine::ScopedProgressDisplay display(cancel);
  SlowSecondAnswer slow(cancel);
  native::ScopedNativePrompts installedSlow(slow);

  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(Harness({"missing1.txt", "a.txt"})
                .Run({SetTarget(), "Set Variable\tNATIVE_ERROR\tPROMPT",
                      "Set Variable\tABORTONERROR\tTRUE", InstallLine()}),
            16);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5500));
  ASSERT_EQ(slow.asked, 2);
  EXPECT_TRUE(slow.stopAskedBefore);
  ASSERT_NE(slow.engineThread, nullptr);
  EXPECT_FALSE(slow.engineThread->abandoned);
  EXPECT_TRUE(slow.engineThread->finished);
  // The No was acted on (the file passed over is traced) before the rollback began.
  const std::vector<std::string> trace = h.Trace();
  const auto passedOver =
      std::find(trace.begin(), trace.end(), "        < " + Target() + "/missing1.txt >");
  const auto rollback = std::find(trace.begin(), trace.end(), "      <NATIVE ROLLBACK>");
  ASSERT_NE(passedOver, trace.end());
  ASSERT_NE(rollback, trace.end());
  EXPECT_LT(passedOver, rollback);
  EXPECT_FALSE(fs::exists(Target()));
}

}  // namespace
