#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <optional>
#include <thread>

#include "engine/commands/find_all_files.h"
#include "engine/exit_codes.h"
#include "engine/hosts/native_rollback.h"
#include "engine/hosts/progress_display.h"
#include "engine/hosts/worker_active.h"
#include "engine/hosts/worker_host.h"
#include "engine/script_harness.h"
#include "engine/script_line.h"
#include "engine/support/script_text.h"
#include "engine/variables/variable_store.h"
#include "platform/apple_script.h"
#include "support/link_trees.h"
#include "support/temp_dir.h"
#include "ui/event_loop.h"

namespace {

using testing_support::ScriptHarness;
using testing_support::ScriptLine;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Workers whose bodies the test gives; each start may post a cancel of the user.
class FakeWorkers : public engine::WorkerHost {
 public:
  std::function<std::optional<int>(engine::RunAppRun&)> runApp = [](engine::RunAppRun&) {
    return std::optional<int>(0);
  };
  std::function<bool(engine::DownloadFileRun&)> download = [](engine::DownloadFileRun&) {
    return true;
  };
  std::vector<bool> cancelAtStart;  // per start, in order; missing entries: no cancel
  std::vector<std::shared_ptr<engine::RunAppRun>> appRuns;
  int starts = 0;

  void StartRunApp(std::shared_ptr<engine::RunAppRun> run) override {
    appRuns.push_back(run);
    auto result = std::make_shared<std::optional<int>>();
    auto body = runApp;
    ui::StartWorker(
        run, [run, result, body] { *result = body(*run); },
        [run, result] {
          if (*result) run->RunAppResult = **result;
        });
    Started();
  }
  std::vector<std::shared_ptr<engine::RunAsRun>> asRuns;
  std::vector<std::shared_ptr<engine::SleepRun>> sleepRuns;

  void StartRunAs(std::shared_ptr<engine::RunAsRun> run) override {
    asRuns.push_back(run);
    ui::StartWorker(
        run, [] {},
        [run] {
          if (run->RunAsWait) run->RunAsResult = 5;
        });
    Started();
  }
  void StartSleep(std::shared_ptr<engine::SleepRun> run) override {
    sleepRuns.push_back(run);
    ui::StartWorker(run, [run] { run->StopAwareSleep(milliseconds(run->SleepMilliseconds)); });
    Started();
  }
  void StartDownload(std::shared_ptr<engine::DownloadFileRun> run) override {
    auto result = std::make_shared<bool>(false);
    auto body = download;
    ui::StartWorker(
        run, [run, result, body] { *result = body(*run); },
        [run, result] { run->DownloadResult = *result; });
    Started();
  }
  void StartExtract(std::shared_ptr<engine::ExtractArchiveRun> run) override {
    ui::StartWorker(run, [] {});
    Started();
  }
  void StartCompress(std::shared_ptr<engine::CompressArchiveRun> run) override {
    ui::StartWorker(run, [] {});
    Started();
  }

 private:
  void Started() {
    const bool cancel = starts < static_cast<int>(cancelAtStart.size()) && cancelAtStart[starts];
    ++starts;
    engine::SetVariable("PELK_IsCancelled", "FALSE", "");
    if (cancel) ui::MainLoop().Post([] { engine::SetVariable("PELK_IsCancelled", "TRUE", ""); });
  }
};

class CountingRollback : public engine::NativeRollback {
 public:
  int calls = 0;
  bool RollbackNativeChanges() override {
    ++calls;
    return true;
  }
};

class WorkerWaitTest : public ::testing::Test {
 protected:
  FakeWorkers workers;
  engine::ScopedWorkerHost installed{workers};
  CountingRollback rollback;
  engine::ScopedNativeRollback installedRollback{rollback};
};

std::string SetVar(const std::string& name, const std::string& value) {
  return ScriptLine({"Set Variable", name, value});
}

std::string RunProgramLine(const std::string& result) {
  return ScriptLine({"Run Program", "/bin/true", "FALSE", "", "TRUE", result});
}

// A worker that ignores the stop request is given up 5 seconds after the cancel: the command
// answers -314, the step counts as aborted and the script goes on. The thread's late result
// lands in its own run, never in the next command's.
TEST_F(WorkerWaitTest, AnAbandonedWorkerNeverWritesIntoTheNextRun) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> calls{0};
  workers.runApp = [&, released](engine::RunAppRun&) -> std::optional<int> {
    if (++calls == 1) {
      released.wait();  // deaf to the stop request
      return 7;
    }
    release.set_value();
    std::this_thread::sleep_for(milliseconds(300));  // the first one finishes meanwhile
    return 3;
  };
  workers.cancelAtStart = {true, false};
  ScriptHarness h;
  h.Silent(false);
  const auto start = Clock::now();
  h.Run({SetVar("ABORTONERROR", "FALSE"), RunProgramLine("FIRST"), RunProgramLine("SECOND"),
         SetVar("AFTER", "reached")});
  EXPECT_GE(Clock::now() - start, milliseconds(4900));
  EXPECT_EQ(h.Var("FIRST"), "-314");
  EXPECT_EQ(h.Var("SECOND"), "3");
  EXPECT_EQ(h.Var("ABORTEDONERROR"), "TRUE");
  EXPECT_EQ(h.Var("AFTER"), "reached");
  ASSERT_EQ(workers.appRuns.size(), 2u);
  EXPECT_TRUE(workers.appRuns[0]->abandoned);
  for (int i = 0; i < 100 && workers.appRuns[0]->RunAppResult != 7; ++i)
    ui::MainLoop().WaitForEvent(milliseconds(50));  // its done routine comes late
  EXPECT_EQ(workers.appRuns[0]->RunAppResult, 7);
  EXPECT_FALSE(engine::WorkerActive());
  ASSERT_EQ(h.Boxes().size(), 1u);
  EXPECT_EQ(h.Boxes()[0].text, "Setup cancelled");
  EXPECT_EQ(rollback.calls, 0);
}

// A worker given up on that goes on reporting: none of its reports reaches the store, so a later
// wait reads its own progress only, and a later stalled download is still given up at the first
// tick of its watchdog (the late ticks would keep re-arming it until the download ended itself).
TEST_F(WorkerWaitTest, AnAbandonedWorkersLateReportsGoNowhere) {
  auto release = std::make_shared<std::atomic<bool>>(false);
  const auto deadline = Clock::now() + std::chrono::seconds(16);
  auto released = [release, deadline] { return *release || Clock::now() > deadline; };
  auto bodiesLeft = std::make_shared<std::atomic<int>>(2);
  workers.runApp = [released, bodiesLeft](engine::RunAppRun&) -> std::optional<int> {
    while (!released()) {  // deaf to the stop request, reporting all along
      engine::SetVariable("PROGRESSTEXT", "late", "Run Program As Progress Loop String");
      engine::ReportThreadProgress("late", 42, 100, 0);
      std::this_thread::sleep_for(milliseconds(20));
    }
    --*bodiesLeft;
    return 7;
  };
  workers.download = [released, bodiesLeft](engine::DownloadFileRun&) {
    while (!released()) std::this_thread::sleep_for(milliseconds(20));  // stalled, silent
    --*bodiesLeft;
    return true;
  };
  workers.cancelAtStart = {true, true};
  ScriptHarness h;
  h.Silent(false);
  h.Run({SetVar("ABORTONERROR", "FALSE"), RunProgramLine("FIRST"), SetVar("PROGRESSTEXT", "mine"),
         SetVar("PELK_thProgressText", "ours"), SetVar("PELK_thProgress", "1"),
         ScriptLine(
             {"Download File", "http://127.0.0.1:1/x", h.Path("x"), "RESULT", "", "", "FALSE"}),
         SetVar("SEEN", "$PROGRESSTEXT$ $PELK_thProgressText$ $PELK_thProgress$")});
  *release = true;
  EXPECT_EQ(h.Var("FIRST"), "-314");
  EXPECT_EQ(h.Var("RESULT"), "ERROR") << "the download was not given up";
  EXPECT_EQ(h.Var("SEEN"), "mine ours 1");
  for (int i = 0; i < 200 && *bodiesLeft > 0; ++i) ui::MainLoop().WaitForEvent(milliseconds(50));
  for (int i = 0; i < 20; ++i) ui::MainLoop().WaitForEvent(milliseconds(10));  // done routines
  EXPECT_EQ(*bodiesLeft, 0);
}

// A worker that stops when asked ends the wait at once; with ABORTONERROR TRUE the changes are
// rolled back and the script ends without a result, the worker-active flag cleared.
TEST_F(WorkerWaitTest, ACancelWithAbortOnErrorEndsTheScript) {
  workers.cancelAtStart = {true};
  ScriptHarness h;
  h.Silent(false);
  const auto start = Clock::now();
  // A deployment tool must tell it from an installed product.
  EXPECT_EQ(h.Run({ScriptLine({"Sleep", "60000"}), SetVar("AFTER", "reached")}),
            engine::kExitCancelledOrFailed);
  EXPECT_LT(Clock::now() - start, milliseconds(3000));
  EXPECT_FALSE(h.Exists("AFTER"));
  EXPECT_EQ(rollback.calls, 1);
  EXPECT_FALSE(engine::WorkerActive());
  EXPECT_EQ(h.Boxes().size(), 1u);
}

// A "Download File" that the user cancels at once, with ABORTONERROR FALSE.
void CancelledDownload(FakeWorkers& workers, ScriptHarness& h) {
  workers.cancelAtStart = {true};
  h.Silent(false);
  h.Run({SetVar("ABORTONERROR", "FALSE"), ScriptLine({"Download File", "http://127.0.0.1:1/x",
                                                      h.Path("x"), "RESULT", "", "", "FALSE"})});
}

// "Setup cancelled" is shown once: not again while a step is already aborted, never when silent
// (where the cancel is handled once the worker has finished).
TEST_F(WorkerWaitTest, TheCancelBoxIsShownOnceAndNeverWhenSilent) {
  for (bool silent : {false, true}) {
    workers.starts = 0;
    workers.cancelAtStart = {true, true};
    ScriptHarness h;
    h.Silent(silent);
    EXPECT_EQ(h.Run({SetVar("ABORTONERROR", "FALSE"), ScriptLine({"Sleep", "50"}),
                     ScriptLine({"Sleep", "50"}), SetVar("AFTER", "reached")}),
              0);
    EXPECT_EQ(h.Boxes().size(), silent ? 0u : 1u);
    EXPECT_EQ(h.Var("ABORTEDONERROR"), "TRUE");
    EXPECT_EQ(h.Var("AFTER"), "reached");
    EXPECT_EQ(rollback.calls, 0);
  }
}

// The stalled-progress watchdog compares with the tick copied when it was armed: a download
// that keeps reporting after the cancel is not given up and ends with its own result; one that
// reports nothing is given up and answers ERROR.
TEST_F(WorkerWaitTest, ADownloadThatKeepsReportingIsNotGivenUp) {
  workers.download = [](engine::DownloadFileRun&) {
    const auto end = Clock::now() + milliseconds(6500);
    while (Clock::now() < end) {
      engine::ReportThreadProgress("busy", 50, 100, 0);
      std::this_thread::sleep_for(milliseconds(200));
    }
    return true;
  };
  ScriptHarness h;
  CancelledDownload(workers, h);
  EXPECT_EQ(h.Var("RESULT"), "SUCCESS");
  EXPECT_EQ(h.Var("ABORTEDONERROR"), "TRUE");
}

TEST_F(WorkerWaitTest, ADownloadThatStallsIsGivenUpAndAnswersError) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  workers.download = [released](engine::DownloadFileRun&) {
    released.wait();
    return true;
  };
  ScriptHarness h;
  CancelledDownload(workers, h);
  release.set_value();
  EXPECT_EQ(h.Var("RESULT"), "ERROR");
}

TEST_F(WorkerWaitTest, FieldsAreConvertedBeforeTheThreadStarts) {
  ScriptHarness h;
  EXPECT_NE(h.Run({ScriptLine({"Sleep", "soon"}), SetVar("AFTER", "reached")}), 0);
  EXPECT_FALSE(h.Exists("AFTER"));
  EXPECT_NE(h.Run({ScriptLine({"Run Program", "/bin/true", "maybe", "", "TRUE", "R"})}), 0);
  EXPECT_EQ(workers.starts, 0);
}

// Program and parameter fields are cleaned like paths, but a URL keeps its "scheme://".
TEST_F(WorkerWaitTest, RunProgramKeepsTheSlashesOfAUrlScheme) {
  ScriptHarness h;
  h.Run({ScriptLine({"Run Program", "https://example.org//a", "FALSE", "--url=file:///tmp//x //y",
                     "TRUE", "R"})});
  ASSERT_EQ(workers.appRuns.size(), 1u);
  EXPECT_EQ(workers.appRuns[0]->RunAppPath, "https://example.org/a");
  EXPECT_EQ(workers.appRuns[0]->RunAppParameters, "--url=file:///tmp/x /y");
  EXPECT_EQ(h.Var("R"), "0");
}

// The mode field chooses elevation and capture by its exact text; without wait the result keeps
// the value of the command's previous run.
TEST_F(WorkerWaitTest, RunProgramAsReadsItsModeAndKeepsTheResultWithoutWait) {
  ScriptHarness h;
  auto runAs = [](const std::string& mode, const std::string& wait, const std::string& result) {
    return ScriptLine(
        {"Run Program As", "~/prog", "", "a//b", "0", mode, "", "", result, wait, "A=1"});
  };
  h.Run({runAs("$PELK_UACEY$", "TRUE", "R1"), runAs("$PELK_UACEX$", "FALSE", "R2"),
         runAs("$PELK_UAC$", "FALSE", ""), runAs("$pelk_uac$", "FALSE", ""),
         ScriptLine({"Sleep", "-20"})});
  ASSERT_EQ(workers.asRuns.size(), 4u);
  const std::pair<bool, bool> flags[] = {
      {true, true}, {true, false}, {false, true}, {false, false}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(workers.asRuns[i]->RunAsElevate, flags[i].first) << i;
    EXPECT_EQ(workers.asRuns[i]->RunAsCaptureOutput, flags[i].second) << i;
  }
  EXPECT_EQ(workers.asRuns[0]->RunAsParameters, "a/b");
  EXPECT_EQ(workers.asRuns[0]->RunAsEnvironment, "A=1");
  EXPECT_EQ(h.Var("R1"), "5");
  EXPECT_EQ(h.Var("R2"), "5");
  ASSERT_EQ(workers.sleepRuns.size(), 1u);
  EXPECT_EQ(workers.sleepRuns[0]->SleepMilliseconds, 0);
  EXPECT_FALSE(engine::WorkerActive());
}

TEST(CleanPathKeepingSchemes, CollapsesEveryPairButTheOneAfterAScheme) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://a//b", "https://a/b"},
      {"//server//share", "/server/share"},
      {"a:b//c", "a:b/c"},
      {"x=ftp://h", "x=ftp://h"},
      {"1http://h", "1http://h"},
      {":://", "::/"},
      {"file:///root", "file:///root"},
      {"C++://x", "C++://x"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(engine::CleanPathKeepingSchemes(in), out) << in;
  EXPECT_EQ(engine::CleanPath("https://a"), "https:/a");
}

class FindAllFilesTest : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  std::string root = dir.Path() + "/";
  void File(const std::string& name) { std::ofstream(root + name) << "x"; }
  void Folder(const std::string& name) { ::mkdir((root + name).c_str(), 0755); }
};

TEST_F(FindAllFilesTest, ListsSubfolderEntriesBeforeTheFolderAndFilesLast) {
  Folder("sub");
  Folder("sub/deep");
  File("a.txt");
  File("sub/b.txt");
  File("sub/deep/c.log");
  File("sub/deep/d.txt");
  using ::testing::ElementsAre;
  using ::testing::UnorderedElementsAre;
  EXPECT_THAT(engine::FindAllFiles(root, false, false, false), ElementsAre(root + "a.txt"));
  const auto all = engine::FindAllFiles(root, true, true, false);
  EXPECT_THAT(
      all, UnorderedElementsAre(root + "sub/deep/c.log", root + "sub/deep/d.txt", root + "sub/deep",
                                root + "sub/b.txt", root + "sub", root + "a.txt"));
  auto position = [&](const std::string& p) { return std::find(all.begin(), all.end(), root + p); };
  EXPECT_LT(position("sub/deep/c.log"), position("sub/deep"));
  EXPECT_LT(position("sub/deep"), position("sub/b.txt"));
  EXPECT_LT(position("sub"), position("a.txt"));
  // The mask applies to the files of every level; folders are listed whatever their names.
  EXPECT_THAT(engine::FindAllFiles(root + "*.txt", true, true, false),
              UnorderedElementsAre(root + "sub/deep/d.txt", root + "sub/deep", root + "sub/b.txt",
                                   root + "sub", root + "a.txt"));
}

TEST_F(FindAllFilesTest, EntersLinksToFoldersOnlyWhenAsked) {
  Folder("real");
  File("real/f");
  ASSERT_EQ(::symlink((root + "real").c_str(), (root + "link").c_str()), 0);
  const auto without = engine::FindAllFiles(root, true, false, false);
  EXPECT_THAT(without, ::testing::ElementsAre(root + "real/f"));
  const auto with = engine::FindAllFiles(root, true, false, true);
  EXPECT_THAT(with, ::testing::UnorderedElementsAre(root + "real/f", root + "link/f"));
}

TEST_F(FindAllFilesTest, AStopEndsTheSearchWithWhatItFound) {
  for (int f = 0; f < 5; ++f) {
    Folder("d" + std::to_string(f));
    for (int i = 0; i < 20; ++i) File("d" + std::to_string(f) + "/" + std::to_string(i));
  }
  // Stopped while it reports its 30th file, from another thread as the wait does.
  class StopAtFile : public engine::ProgressDisplay {
   public:
    ui::WorkerRun worker;
    int files = 0;
    void UpdateProgressDialog(const std::string&, std::int64_t, std::int64_t, std::int64_t,
                              bool) override {}
    void ReportThreadProgress(const std::string& text, std::int64_t, std::int64_t,
                              std::int64_t) override {
      if (text != "$IGNORE$" && ++files == 30) std::thread([this] { worker.RequestStop(); }).join();
    }
  } display;
  engine::ScopedProgressDisplay installed(display);
  // 20 files of the first folder, the folder, 10 files of the second.
  EXPECT_EQ(engine::FindAllFiles(root, true, true, false, &display.worker).size(), 31u);
  EXPECT_EQ(engine::FindAllFiles(root, true, true, false, &display.worker).size(), 0u)
      << "nothing once stopped";
  EXPECT_EQ(engine::FindAllFiles(root, true, true, false).size(), 105u);
}

// a/up -> .. and a/self -> . : followed blindly, the paths double with every level and the search
// never ends. A folder on the search's own path is listed but not entered.
TEST_F(FindAllFilesTest, LinksBackToAncestorsAreListedButNotEnteredAgain) {
  Folder("a");
  File("f");
  File("a/g");
  ASSERT_EQ(::symlink("..", (root + "a/up").c_str()), 0);
  ASSERT_EQ(::symlink(".", (root + "a/self").c_str()), 0);
  ui::WorkerRun worker;
  auto search = std::async(std::launch::async,
                           [&] { return engine::FindAllFiles(root, true, true, true, &worker); });
  if (search.wait_for(std::chrono::seconds(20)) != std::future_status::ready) worker.RequestStop();
  EXPECT_THAT(search.get(), ::testing::UnorderedElementsAre(root + "a/up", root + "a/self",
                                                            root + "a/g", root + "a", root + "f"));
}

// Links can make a tree without loops look exponentially large: the search stops at its bound,
// answers nothing and says why in LASTERROR and the trace log.
TEST_F(FindAllFilesTest, ASearchBeyondItsBoundFailsWithAReason) {
  Folder("start");
  const std::string last = testing_support::MakeDoublingLinks(root + "start", root + "L", 6);
  File("L6/leaf");
  EXPECT_EQ(engine::FindAllFiles(root + "start/", true, false, true).size(), 64u);
  EXPECT_THROW(engine::FindAllFiles(root + "start/", true, false, true, nullptr, 100),
               utils::FolderWalkLimitError);

  // Through the command, with the runtime's own bound: 2^20 copies of the last level.
  testing_support::MakeDoublingLinks(last, root + "L", 14, 7);
  ScriptHarness h;
  h.Run({ScriptLine({"Find All Files", root + "start/", "TRUE", "FALSE|TRUE", "$FOUND$"}),
         SetVar("AFTER", "reached")});
  EXPECT_EQ(h.Var("FOUND"), "");
  EXPECT_THAT(h.Var("LASTERROR"), ::testing::HasSubstr("more than 1000000 folders"));
  EXPECT_THAT(h.Trace(), ::testing::Contains(::testing::HasSubstr("Find All Files failed: ")));
  EXPECT_EQ(h.Var("AFTER"), "reached");
}

TEST(FindAllFiles, JoinsWithBarsAndQuotesWhatNeedsIt) {
  EXPECT_EQ(engine::JoinFoundPaths({"/a/b", "/a/with blank", "/q\"x", "/bar|x", "/t\tab", "/ü"}),
            "/a/b|\"/a/with blank\"|\"/q\"\"x\"|\"/bar|x\"|\"/t\tab\"|/ü");
  EXPECT_EQ(engine::JoinFoundPaths({}), "");
}

TEST_F(FindAllFilesTest, TheCommandWritesTheListAndItsProgressPulse) {
  Folder("with blank");
  File("with blank/f");
  File("g");
  ScriptHarness h;
  const int pulse = engine::FindAllFilesPulse.load();
  h.Run({ScriptLine({"Find All Files", root, "TRUE", "TRUE", "$FOUND$"})});
  EXPECT_EQ(h.Var("FOUND"),
            "\"" + root + "with blank/f\"|\"" + root + "with blank\"|" + root + "g");
  EXPECT_EQ(engine::FindAllFilesPulse.load(), (pulse + 1) % 101);
}

class ScriptedAppleScript : public platform::AppleScriptHost {
 public:
  std::optional<std::optional<std::string>> answer;  // nothing: the script cannot be made
  std::string source;
  class Script : public platform::AppleScript {
   public:
    explicit Script(std::optional<std::string> a) : answer_(std::move(a)) {}
    std::optional<std::string> Execute() override { return answer_; }

   private:
    std::optional<std::string> answer_;
  };
  std::unique_ptr<platform::AppleScript> Create(const std::string& text) override {
    source = text;
    if (!answer) return nullptr;
    return std::make_unique<Script>(*answer);
  }
};

TEST(RunScript, AnswersCompleteOnlyForNothingOrTrue) {
  const std::pair<std::optional<std::optional<std::string>>, const char*> cases[] = {
      {std::optional<std::string>(""), "COMPLETE"},
      {std::optional<std::string>("true"), "COMPLETE"},
      {std::optional<std::string>("TRUE"), "EXCEPTION"},
      {std::optional<std::string>("done"), "EXCEPTION"},
      {std::optional<std::string>(std::nullopt), "EXCEPTION"},  // no result descriptor
      {std::nullopt, "EXCEPTION"},                              // no script could be made
  };
  for (const auto& [answer, status] : cases) {
    ScriptedAppleScript host;
    host.answer = answer;
    platform::ScopedAppleScriptHost installed(host);
    ScriptHarness h;
    h.Run({SetVar("WHO", "world"), ScriptLine({"Run Script", "1", "2", "TRUE", "FALSE", "TRUE",
                                               "STATUS", "say $WHO$$newline$beep"})});
    EXPECT_EQ(h.Var("STATUS"), status);
    if (answer) {
      EXPECT_EQ(host.source, "say world\nbeep");
    }
  }
}

TEST(RunScript, OnLinuxNoScriptCanBeMade) {
  ScriptHarness h;
  h.Run({ScriptLine({"Run Script", "0", "0", "FALSE", "FALSE", "FALSE", "STATUS", "beep"})});
  EXPECT_EQ(h.Var("STATUS"), "EXCEPTION");
}

}  // namespace
