/*
 * Tests the native install processors against scripted prompts: overwrite and error choices driven
 * by the NATIVE_OVERWRITE and NATIVE_ERROR policies, silent mode, versions and file dates, plus
 * progress accounting and prompting from a worker thread. Each ProcessorTest installs
 * ScriptedPrompts through ScopedNativePrompts. The prompts answer from their public flags and
 * record every question text. The fixture clears variables and silent mode before and after each
 * test, so parameterised cases don't leak into each other. Program and Age build bundles with
 * optional version plists and backdate files, so a case can set version order and date order
 * independently.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/engine_globals.h"
#include "engine/hosts/progress_display.h"
#include "engine/variables/variable_store.h"
#include "native/install/native_processors.h"
#include "native/install/native_prompts.h"
#include "native/install/native_thread.h"
#include "support/progress_recorder.h"
#include "support/temp_dir.h"
#include "ui/event_loop.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::WriteTextFile;

// Answers the prompts as told and records what it was asked and on which thread.
class ScriptedPrompts : public native::NativePrompts {
 public:
  // Copies the scripted flags into the thread's error answer fields, which the processor reads
  // once the prompt returns.
  void ShowNativeErrorPrompt(native::NativeThread& thread) override {
    Record(thread.ErrorText);
    thread.ErrorRetry = retry;
    thread.ErrorAbort = abort;
    thread.ErrorRemember = remember;
  }
  // Shares the abort and remember flags with the error prompt, so a test setting them affects both
  // questions.
  void ShowNativeOverwritePrompt(native::NativeThread& thread) override {
    Record(thread.OverwriteText);
    thread.OverwriteCopy = copy;
    thread.OverwriteAbort = abort;
    thread.OverwriteRemember = remember;
  }
  // Always reports the folder question as unanswered.
  void ShowNativeFolderPrompt(native::NativeThread& thread) override {
    Record(thread.FolderLabel);
    thread.FolderAnswered = false;
  }

  bool retry = false, abort = false, remember = false, copy = false;
  std::vector<std::string> asked;
  // Atomic because Record may run on whichever thread calls the prompt while the test thread reads
  // the flag afterwards.
  std::atomic<bool> allOnMainThread{true};

 private:
  // Once a call comes from off the main loop's thread, allOnMainThread turns false and is never
  // set back to true.
  void Record(const std::string& text) {
    asked.push_back(text);
    if (!ui::MainLoop().IsMainThread()) allOnMainThread = false;
  }
};

class ProcessorTest : public testing::Test {
 protected:
  // Silent mode is reset on both ends because parameter cases change this global and it outlives
  // each fixture.
  ProcessorTest() {
    engine::ClearVariables();
    engine::Globals().silentMode = false;
  }
  ~ProcessorTest() override {
    engine::ClearVariables();
    engine::Globals().silentMode = false;
  }
  ScriptedPrompts prompts;
  // Declared after prompts, so it is constructed after the prompts exist and destroyed before
  // them.
  native::ScopedNativePrompts installed{prompts};
  native::NativeThread thread;
};

// A program in a bundle, so that it has a version (empty: none).
std::string Program(const TempDir& dir, const std::string& name, const std::string& version) {
  // For example, Program(dir, "source", "1.0") writes source.app/Contents/Info.plist with
  // CFBundleVersion 1.0 and returns ".../source.app/Contents/MacOS/source".
  const std::string bundle = dir / (name + ".app/Contents/");
  fs::create_directories(bundle + "MacOS");
  // An empty version writes no Info.plist, which gives a program with no version at all.
  if (!version.empty())
    WriteTextFile(bundle + "Info.plist", "<plist><dict><key>CFBundleVersion</key><string>" +
                                             version + "</string></dict></plist>");
  WriteTextFile(bundle + "MacOS/" + name, name);
  return bundle + "MacOS/" + name;
}

void Age(const std::string& path, int hours) {
  // Sets the modification time back by the given hours from now, so a larger age means an older
  // file; sourceAge 1 and targetAge 5 make the source the newer one.
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(hours));
}

struct OverwriteCase {
  std::string name;
  std::string policy, older;
  std::string sourceVersion, targetVersion;
  int sourceAge, targetAge;  // hours in the past
  bool silent;
  bool promptAnswer;
  bool expectCopy;
  bool expectAsked;
};

class OverwriteDecision : public ProcessorTest,
                          public testing::WithParamInterface<OverwriteCase> {};

// The processor returns false (no abort) in every case here; only the copy result and the number
// of prompts vary.
TEST_P(OverwriteDecision, FollowsPolicyVersionsAndDates) {
  const OverwriteCase& c = GetParam();
  TempDir dir;
  engine::SetVariable("NATIVE_OVERWRITE", c.policy, "");
  engine::SetVariable("NATIVE_OVERWRITE_OLDER", c.older, "");
  engine::Globals().silentMode = c.silent;
  prompts.copy = c.promptAnswer;
  const std::string source = Program(dir, "source", c.sourceVersion);
  const std::string target = Program(dir, "target", c.targetVersion);
  Age(source, c.sourceAge);
  Age(target, c.targetAge);
  bool copy = false;
  EXPECT_FALSE(native::NativeOverwriteProcessor(thread, source, target, copy));
  EXPECT_EQ(copy, c.expectCopy);
  EXPECT_EQ(prompts.asked.size(), c.expectAsked ? 1u : 0u);
}

// Fields in order: name, policy, older, source and target versions, source and target ages,
// silent, prompt answer, expectCopy, expectAsked. In PromptOlderSourceKeptUnasked the source is 5
// h old and the target 1 h, so the target is kept without a question even though the prompt would
// answer copy. PromptNewerAsked shows that an empty policy asks, as PROMPT does.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverwriteDecision,
    testing::Values(
        OverwriteCase{"Never", "NEVER", "TRUE", "", "", 1, 5, false, true, false, false},
        OverwriteCase{"AlwaysWithOlder", "always", "TRUE", "1.0", "2.0", 5, 1, false, false, true,
                      false},
        OverwriteCase{"AlwaysNewerVersion", "ALWAYS", "FALSE", "2.0", "1.0", 5, 1, false, false,
                      true, false},
        OverwriteCase{"AlwaysEqualVersionsKeep", "ALWAYS", "FALSE", "1.2.3.4", "1.2.3.4", 1, 5,
                      false, true, false, false},
        OverwriteCase{"AlwaysAndOlderReplacesEqualVersions", "ALWAYS", "TRUE", "1.2.3.4", "1.2.3.4",
                      1, 5, false, false, true, false},
        OverwriteCase{"OnlyTargetHasVersion", "PROMPT", "FALSE", "", "1.0", 1, 5, false, true,
                      false, false},
        OverwriteCase{"OnlySourceHasVersionDatesDecide", "PROMPT", "FALSE", "1.0", "", 1, 5, false,
                      true, true, true},
        OverwriteCase{"PromptOlderSourceKeptUnasked", "PROMPT", "FALSE", "", "", 5, 1, false, true,
                      false, false},
        OverwriteCase{"PromptNewerAsked", "", "FALSE", "", "", 1, 5, false, false, false, true},
        OverwriteCase{"PromptNewerSilentReplaces", "PROMPT", "FALSE", "", "", 1, 5, true, false,
                      true, false},
        OverwriteCase{"PromptOlderSilentKeeps", "PROMPT", "FALSE", "", "", 5, 1, true, true, false,
                      false}),
    [](const auto& param) { return param.param.name; });

TEST_F(ProcessorTest, MissingTargetIsAlwaysCopiedAndTheTextShowsVersionsAndDates) {
  TempDir dir;
  bool copy = false;
  engine::SetVariable("NATIVE_OVERWRITE", "NEVER", "");
  // A missing target is copied even under NEVER, and the source need not exist.
  EXPECT_FALSE(native::NativeOverwriteProcessor(thread, dir / "s", dir / "missing", copy));
  EXPECT_TRUE(copy);

  engine::SetVariable("NATIVE_OVERWRITE", "PROMPT", "");
  const std::string source = Program(dir, "s", "0.0.0.0");
  const std::string target = Program(dir, "t", "1.0");
  // The target is made an hour older, so the source is newer and PROMPT reaches the question.
  Age(target, 1);
  // Remembered: "Yes to All" turns the policy into ALWAYS.
  prompts.copy = true;
  prompts.remember = true;
  engine::SetVariable("NATIVE_OVERWRITE_OLDER", "TRUE", "");
  EXPECT_FALSE(native::NativeOverwriteProcessor(thread, source, target, copy));
  ASSERT_EQ(prompts.asked.size(), 1u);
  EXPECT_THAT(prompts.asked[0], testing::HasSubstr("New file version: <no version information>"));
  EXPECT_THAT(prompts.asked[0], testing::HasSubstr("Old file version: 1.0.0.0"));
  EXPECT_EQ(engine::GetVariable("NATIVE_OVERWRITE"), "ALWAYS");
}

struct ErrorCase {
  std::string name;
  std::string policy;
  bool silent, abortedOnError;
  bool answerRetry, answerAbort, remember;
  bool expectAbort, expectRetry, expectAsked;
  std::string policyAfter;
};

class ErrorDecision : public ProcessorTest, public testing::WithParamInterface<ErrorCase> {};

TEST_P(ErrorDecision, PolicyFirstThenThePrompt) {
  const ErrorCase& c = GetParam();
  engine::SetVariable("NATIVE_ERROR", c.policy, "");
  engine::SetVariable("ABORTEDONERROR", c.abortedOnError ? "TRUE" : "FALSE", "");
  engine::Globals().silentMode = c.silent;
  prompts.retry = c.answerRetry;
  prompts.abort = c.answerAbort;
  prompts.remember = c.remember;
  // Starts as the opposite of the expected result, so the assertion proves the processor wrote it.
  bool retry = !c.expectRetry;
  // Error code 0 is decided like any other.
  EXPECT_EQ(native::NativeErrorProcessor(thread, "failed", retry, 0), c.expectAbort);
  EXPECT_EQ(retry, c.expectRetry);
  EXPECT_EQ(prompts.asked.size(), c.expectAsked ? 1u : 0u);
  // An abort also sets PELK_IsCancelled to TRUE; no other case sets it.
  EXPECT_EQ(engine::GetVariable("PELK_IsCancelled") == "TRUE", c.expectAbort);
  EXPECT_EQ(engine::GetVariable("NATIVE_ERROR"), c.policyAfter);
}

// In PromptNoToAll an empty policy asks, and the answer "neither retry nor abort, remembered"
// stores IGNORE. In PromptSilentIgnores a silent run never asks and ignores the error despite the
// scripted retry and abort. The lower-case "abort" policy is left unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorDecision,
    testing::Values(
        ErrorCase{"Abort", "abort", false, false, false, false, false, true, false, false, "abort"},
        ErrorCase{"Retry", "RETRY", true, false, false, false, false, false, true, false, "RETRY"},
        ErrorCase{"Ignore", "IGNORE", false, false, false, false, false, false, false, false,
                  "IGNORE"},
        ErrorCase{"PromptSilentIgnores", "PROMPT", true, false, true, true, false, false, false,
                  false, "PROMPT"},
        ErrorCase{"PromptAfterAbortedIgnores", "PROMPT", false, true, true, true, false, false,
                  false, false, "PROMPT"},
        ErrorCase{"PromptYes", "PROMPT", false, false, true, false, false, false, true, true,
                  "PROMPT"},
        ErrorCase{"PromptYesToAll", "PROMPT", false, false, true, false, true, false, true, true,
                  "RETRY"},
        ErrorCase{"PromptNoToAll", "", false, false, false, false, true, false, false, true,
                  "IGNORE"},
        ErrorCase{"PromptCancel", "PROMPT", false, false, false, true, false, true, false, true,
                  "PROMPT"}),
    [](const auto& param) { return param.param.name; });

TEST_F(ProcessorTest, ProgressRunsBackwardsDuringRollbackAndStopsOnRequest) {
  testing_support::ProgressRecorder progress;
  engine::ScopedProgressDisplay display(progress);
  native::Native().NativeProgressTotal = 4096;
  engine::SetVariable("NATIVE_PROGRESS", "0", "");
  thread.Section = "ROLLBACK";
  // During a rollback the bar counts down from the total: 4096 − (0 + 1024) reports "x 3072/4096".
  EXPECT_TRUE(native::AdvanceNativeProgress(thread, 1024, "x"));
  thread.Section = "Install Files";
  engine::SetVariable("NATIVE_PROGRESS", "not a number", "");
  // A non-numeric NATIVE_PROGRESS counts as 0, so this advance reports 100.
  EXPECT_TRUE(native::AdvanceNativeProgress(thread, 100, "y"));
  EXPECT_THAT(progress.reports, testing::ElementsAre("x 3072/4096", "y 100/4096"));
  // Restoring brings NATIVE_PROGRESS back to the value saved here, undoing the advance made in
  // between.
  native::BackupNativeProgress(thread);
  native::AdvanceNativeProgress(thread, 5, "$IGNORE$");
  native::RestoreNativeProgress(thread);
  EXPECT_EQ(engine::GetVariable("NATIVE_PROGRESS"), "100");
  thread.RequestStop();
  // Once a stop is requested, Advance returns false to tell the caller to stop.
  EXPECT_FALSE(native::AdvanceNativeProgress(thread, 1, "z"));
}

TEST_F(ProcessorTest, PromptsRunOnTheMainThreadWhileTheEngineThreadWaits) {
  TempDir dir;
  WriteTextFile(dir / "s", "s");
  WriteTextFile(dir / "t", "t");
  Age(dir / "t", 2);
  engine::SetVariable("NATIVE_ERROR", "PROMPT", "");
  prompts.abort = true;
  prompts.copy = true;
  auto run = std::make_shared<native::NativeThread>();
  std::atomic<bool> aborted{false}, copied{false};
  // The worker asks its three questions in order: the error (PROMPT policy, answered abort), the
  // overwrite, then the folder.
  ui::StartWorker(run, [&] {
    bool retry = false, copy = false;
    aborted = native::NativeErrorProcessor(*run, "boom", retry, 5);
    // Plain files without versions, with the target 2 h older; the overwrite policy is unset, and
    // the assertions expect this call to ask.
    native::NativeOverwriteProcessor(*run, dir / "s", dir / "t", copy);
    copied = copy;
    std::string folder;
    native::NativeFolderProcessor(*run, "Where?", "", folder);
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Pumps the main loop in 20 ms waits for up to 30 s, so the worker's questions get shown on the
  // main thread while the worker waits for their answers.
  while (!run->finished && std::chrono::steady_clock::now() < deadline)
    ui::MainLoop().WaitForEvent(std::chrono::milliseconds(20));
  ASSERT_TRUE(run->finished);
  EXPECT_TRUE(aborted);
  EXPECT_TRUE(copied);
  EXPECT_THAT(prompts.asked, testing::ElementsAre("boom", testing::HasSubstr(dir / "t"), "Where?"));
  EXPECT_TRUE(prompts.allOnMainThread);
}

// No ScriptedPrompts are installed here, so the default prompts must answer as a silent run does:
// copy, with no retry, abort, remember or folder answer.
TEST(UnattendedPrompts, AnswerAsASilentRunDoes) {
  native::NativeThread thread;
  native::GetNativePrompts().ShowNativeErrorPrompt(thread);
  native::GetNativePrompts().ShowNativeOverwritePrompt(thread);
  native::GetNativePrompts().ShowNativeFolderPrompt(thread);
  EXPECT_FALSE(thread.ErrorRetry || thread.ErrorAbort || thread.ErrorRemember);
  EXPECT_TRUE(thread.OverwriteCopy);
  EXPECT_FALSE(thread.OverwriteAbort || thread.FolderAnswered);
}

}  // namespace
