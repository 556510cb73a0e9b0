/*
 * Tests the native workers: running apps, documents and URLs, sleeping, running programs with
 * captured output or through elevation, reading progress from output, resolving app bundles, and
 * the archive workers. Each test fills an engine run object and hands it, with the matching Start
 * function, to RunToEnd; that call returns how long the run took and can take a stop condition
 * that ends the run early. Results are then read back from the run's fields and from engine
 * variables. The child programs are shell scripts written into a TempDir, and the stop tests find
 * their processes through the process-id files they write.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "engine/variables/variable_store.h"
#include "native/archive_tool.h"
#include "native/workers/archive_workers.h"
#include "native/workers/bundle_target.h"
#include "native/workers/output_progress.h"
#include "native/workers/run_app.h"
#include "native/workers/run_as.h"
#include "native/workers/simple_workers.h"
#include "platform/fake_elevator.h"
#include "support/as_user.h"
#include "support/run_worker.h"
#include "support/temp_dir.h"
#include "ui/event_loop.h"
#include "utils/locations.h"
#include "utils/opener.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using testing_support::ReadTextFile;
using testing_support::TempDir;
using testing_support::WriteTextFile;

using testing_support::RunToEnd;

// A stop condition: the file exists and is not empty (a child wrote its process id).
std::function<bool()> Written(const std::string& file) {
  // file_size is only asked after exists succeeds, so a missing file gives false instead of
  // throwing.
  return [file] { return fs::exists(file) && fs::file_size(file) > 0; };
}

std::function<bool()> After(milliseconds delay) {
  // The deadline is fixed when the condition is made, not when it is first checked.
  const auto at = Clock::now() + delay;
  return [at] { return Clock::now() >= at; };
}

std::string Script(const TempDir& dir, const std::string& name, const std::string& body,
                   mode_t mode = 0755) {
  // Writes a shell script and makes it executable by default; the full path is returned so a test
  // can run it directly.
  const std::string path = dir / name;
  WriteTextFile(path, "#!/bin/sh\n" + body);
  ::chmod(path.c_str(), mode);
  return path;
}

// Signal 0 sends nothing; kill only checks whether a process with that id can still be signalled.
bool ProcessAlive(pid_t pid) { return ::kill(pid, 0) == 0; }

pid_t ReadPid(const std::string& file) {
  // Waits up to 200 × 10 ms = 2 s for the file to get content; if it is still empty, stol throws
  // and the test fails.
  for (int i = 0; i < 200 && (!fs::exists(file) || fs::file_size(file) == 0); ++i)
    std::this_thread::sleep_for(milliseconds(10));
  return static_cast<pid_t>(std::stol(ReadTextFile(file)));
}

// Records each URL and document it is asked to open and reports answer as the outcome, so a test
// can make opening fail.
class RecordingOpener : public utils::Opener {
 public:
  std::vector<std::string> urls, documents;
  bool answer = true;
  bool OpenUrl(const std::string& url) override {
    urls.push_back(url);
    return answer;
  }
  bool OpenDocument(const std::string& path) override {
    documents.push_back(path);
    return answer;
  }
};

class RunAppTest : public ::testing::Test {
 protected:
  TempDir dir;
  RecordingOpener opener;
  // Declared after opener, so opener is built first and outlives the installation that points at
  // it.
  utils::ScopedOpener installed{opener};

  // Runs path with RunApp to the end and answers RunAppResult; wait defaults to true so the result
  // is the child's status.
  int Run(const std::string& path, const std::string& parameters = "", bool wait = true) {
    auto run = std::make_shared<engine::RunAppRun>();
    run->RunAppPath = path;
    run->RunAppParameters = parameters;
    run->RunAppWait = wait;
    RunToEnd(run, native::StartRunApp);
    return run->RunAppResult;
  }
};

TEST_F(RunAppTest, RunsAProgramInItsOwnFolderAndAnswersTheRawStatus) {
  const std::string program = Script(
      dir, "prog", "pwd > out.txt\nfor a in \"$@\"; do echo \"[$a]\" >> out.txt; done\nexit 3\n");
  const std::string before = fs::current_path();
  // RunApp answers the raw wait status, so exit code 3 is 3 × 256 = 768; the quoted "two words"
  // stays one argument.
  EXPECT_EQ(Run(program, "one \"two words\""), 3 * 256);
  EXPECT_EQ(ReadTextFile(dir / "out.txt"), dir.Path() + "\n[one]\n[two words]\n");
  // The child ran in its own folder, but the test process's current folder is unchanged
  // afterwards.
  EXPECT_EQ(fs::current_path().string(), before);
  // A program that does not exist answers -1 and is not handed to the opener as a URL.
  EXPECT_EQ(Run(dir / "missing"), -1);
  EXPECT_TRUE(opener.urls.empty());
}

// A bare name is the program in the current folder that was found there, never the one of the
// same name on PATH.
TEST_F(RunAppTest, ABareNameRunsTheProgramOfTheCurrentFolder) {
  // A script named "true" exiting with 4 shadows the program of that name on PATH; the status 4 ×
  // 256 proves the local one ran.
  Script(dir, "true", "exit 4\n");
  const fs::path before = fs::current_path();
  fs::current_path(dir.Path());
  const int status = Run("true");
  // The folder is restored before the check so a failing expectation does not leave the process in
  // the temporary folder.
  fs::current_path(before);
  EXPECT_EQ(status, 4 * 256);
}

TEST_F(RunAppTest, OpensUrlsAndDocumentsWithTheOpener) {
  WriteTextFile(dir / "readme.txt", "text");
  // An uppercase scheme is still a URL; the blank reaches the opener as "%20" and the run answers
  // 0.
  EXPECT_EQ(Run("HTTPS://example.org/a b"), 0);
  EXPECT_EQ(Run(dir / "readme.txt"), 0);
  // Text that is neither a URL nor an existing file answers -1 and reaches neither list of the
  // opener.
  EXPECT_EQ(Run("http no scheme"), -1);
  EXPECT_THAT(opener.urls, ::testing::ElementsAre("HTTPS://example.org/a%20b"));
  EXPECT_THAT(opener.documents, ::testing::ElementsAre(dir / "readme.txt"));
  opener.answer = false;
  // When the opener reports failure, the run answers -1.
  EXPECT_EQ(Run("http://example.org/"), -1);
}

TEST_F(RunAppTest, RunsTheProgramOfABundleAndTriesBackslashesAsSlashes) {
  // The ".APP" extension is matched regardless of case and the program inside is named after the
  // bundle.
  fs::create_directories(dir / "My.APP/Contents/MacOS");
  Script(dir, "My.APP/Contents/MacOS/My", "exit 5\n");
  EXPECT_EQ(Run(dir / "My.APP"), 5 * 256);
  Script(dir, "back", "exit 4\n");
  // No file "dir\back" exists, so the path is retried with the backslash as a slash and the script
  // "back" runs with status 4 × 256.
  EXPECT_EQ(Run(dir.Path() + "\\back"), 4 * 256);
}

// A cancel ends the waited-for child and everything it started: SIGTERM first, SIGKILL for a
// child that ignores it; the preset result stays.
TEST_F(RunAppTest, AStopEndsAChildThatIgnoresSigterm) {
  // The script ignores SIGTERM, writes its own id, starts a 60 s sleep in the background, writes
  // that id too, then waits; the stop comes once the second id is written.
  const std::string program = Script(dir, "stubborn",
                                     "trap '' TERM\necho $$ > pid\nsleep 60 &\necho $! > child\n"
                                     "wait\n");
  auto run = std::make_shared<engine::RunAppRun>();
  run->RunAppPath = program;
  run->RunAppWait = true;
  // A preset value that a finished child could not produce, to show a stopped run leaves the
  // result alone.
  run->RunAppResult = -314;
  // Ended well before the watchdog (5 s after the cancel) would give up on the worker.
  EXPECT_LT(RunToEnd(run, native::StartRunApp, Written(dir / "child")), milliseconds(4500));
  EXPECT_EQ(run->RunAppResult, -314);
  EXPECT_FALSE(ProcessAlive(ReadPid(dir / "pid")));
  const pid_t grandchild = ReadPid(dir / "child");
  // The grandchild gets up to 100 × 20 ms = 2 s to disappear after the run returns.
  for (int i = 0; i < 100 && ProcessAlive(grandchild); ++i)
    std::this_thread::sleep_for(milliseconds(20));
  EXPECT_FALSE(ProcessAlive(grandchild));
}

TEST(Sleep, AStopWakesItAtOnce) {
  auto run = std::make_shared<engine::SleepRun>();
  run->SleepMilliseconds = 60000;
  // A 60 s sleep stopped after 100 ms must return within 1 s, so the stop wakes the sleep.
  EXPECT_LT(RunToEnd(run, native::StartSleep, After(milliseconds(100))), milliseconds(1000));
  auto zero = std::make_shared<engine::SleepRun>();
  // A negative duration must still end on its own; the test only needs RunToEnd to return.
  zero->SleepMilliseconds = -5;
  RunToEnd(zero, native::StartSleep);
}

class RunAsTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::shared_ptr<engine::RunAsRun> run = std::make_shared<engine::RunAsRun>();
  // The progress variables are engine state shared across tests, so each test starts from empty
  // text and zero.
  void SetUp() override {
    engine::SetVariable("PROGRESSTEXT", "", "");
    engine::SetVariable("PROGRESS", "0", "");
    run->RunAsWait = true;
  }
  void Go() { RunToEnd(run, native::StartRunAs); }
};

TEST_F(RunAsTest, CapturesOutputIntoProgressAndTheLogWithInputFromDevNull) {
  // The script reads one line (empty, since input comes from /dev/null), prints its environment
  // entry and folder, then prints "step %42 done" without a trailing newline and exits with 2.
  run->RunAsPath = Script(dir, "talk",
                          "read line; echo \"input[$line]\"\necho \"env[$EXTRA]\"\npwd\n"
                          "printf 'step %%42 done'\nexit 2\n");
  run->RunAsCaptureOutput = true;
  run->RunAsLogFile = dir / "out.log";
  // The whole entry is quoted so the blank stays inside EXTRA's value.
  run->RunAsEnvironment = "\"EXTRA=a b\"";
  fs::create_directory(dir / "work");
  run->RunAsWorkingDir = dir / "work";
  const std::string before = fs::current_path();
  Go();
  // Unlike RunApp, RunAs answers the plain exit code, 2 here, not 2 × 256.
  EXPECT_EQ(run->RunAsResult, 2);
  const std::string log = ReadTextFile(dir / "out.log");
  // The log holds exactly the child's output, including the last line that has no newline.
  EXPECT_EQ(log, "input[]\nenv[a b]\n" + (dir / "work") + "\nstep %42 done");
  // The "%42" in the output sets PROGRESS to 42.
  EXPECT_EQ(engine::GetVariable("PROGRESS"), "42");
  EXPECT_THAT(engine::GetVariable("PROGRESSTEXT"), ::testing::EndsWith("step %42 done"));
  EXPECT_EQ(fs::current_path().string(), before);
}

// A log that is no regular file is left out: a named pipe nobody reads must not hold the worker
// (the guard opens the pipe for reading after a while, so a hang fails instead of blocking).
TEST_F(RunAsTest, ALogThatIsANamedPipeIsLeftOut) {
  const std::string fifo = dir / "log.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  run->RunAsPath = Script(dir, "say", "echo said\nexit 5\n");
  run->RunAsCaptureOutput = true;
  run->RunAsLogFile = fifo;
  std::atomic<bool> finished = false, unblocked = false;
  // Waits up to 100 × 100 ms = 10 s; if the worker is still running, it records the hang and opens
  // a non-blocking reader so a worker stuck opening the pipe can go on.
  std::thread guard([&] {
    for (int i = 0; i < 100 && !finished; ++i) std::this_thread::sleep_for(milliseconds(100));
    if (finished) return;
    unblocked = true;
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    std::this_thread::sleep_for(milliseconds(500));
    if (reader >= 0) ::close(reader);
  });
  Go();
  finished = true;
  guard.join();
  EXPECT_FALSE(unblocked) << "the worker waited for a reader of the pipe";
  EXPECT_EQ(run->RunAsResult, 5);
  // Output is still captured into the progress text even though the log is skipped.
  EXPECT_EQ(engine::GetVariable("PROGRESSTEXT"), "said\n");
}

// A working folder that is not there is ignored: the program runs in the current folder.
TEST_F(RunAsTest, AMissingWorkingFolderIsIgnored) {
  // The folder is written to an absolute path because the script's working folder is what is being
  // tested.
  run->RunAsPath = Script(dir, "where", "pwd > '" + (dir / "where.txt") + "'\nexit 3\n");
  run->RunAsWorkingDir = dir / "missing";
  Go();
  EXPECT_EQ(run->RunAsResult, 3);
  EXPECT_EQ(ReadTextFile(dir / "where.txt"), fs::current_path().string() + "\n");
}

TEST_F(RunAsTest, ReportsSignalsAs128PlusTheNumberAndLeavesTheResultWithoutWait) {
  // The shell kills itself with signal 9, so the result is 128 + 9 = 137.
  run->RunAsPath = Script(dir, "die", "kill -9 $$\n");
  Go();
  EXPECT_EQ(run->RunAsResult, 128 + 9);
  auto noWait = std::make_shared<engine::RunAsRun>();
  noWait->RunAsPath = Script(dir, "quick", "exit 7\n");
  // Without waiting, the exit code 7 is never read and the preset 99 stays.
  noWait->RunAsResult = 99;
  RunToEnd(noWait, native::StartRunAs);
  EXPECT_EQ(noWait->RunAsResult, 99);
  auto missing = std::make_shared<engine::RunAsRun>();
  missing->RunAsPath = dir / "nothing";
  missing->RunAsWait = true;
  RunToEnd(missing, native::StartRunAs);
  // A waited-for program that cannot be started answers kRunAsNotStarted.
  EXPECT_EQ(missing->RunAsResult, engine::kRunAsNotStarted);
}

TEST_F(RunAsTest, ACapturedChildIsEndedByAStop) {
  run->RunAsPath =
      Script(dir, "endless",
             "echo $$ > '" + (dir / "pid") + "'\nwhile true; do echo tick; sleep 0.1; done\n");
  run->RunAsCaptureOutput = true;
  run->RunAsResult = -314;
  // The stop comes only once the child's id is written and a "tick" has been captured, so it hits
  // a child whose output is being read.
  RunToEnd(run, native::StartRunAs, [&] {
    return Written(dir / "pid")() &&
           engine::GetVariable("PROGRESSTEXT").find("tick") != std::string::npos;
  });
  EXPECT_EQ(run->RunAsResult, -314);
  EXPECT_FALSE(ProcessAlive(ReadPid(dir / "pid")));
  EXPECT_THAT(engine::GetVariable("PROGRESSTEXT"), ::testing::HasSubstr("tick"));
}

// What the elevated runs of ElevatedRunsGoThroughTheElevator saw: the elevator's requests and the
// results, one line each.
std::string ElevatedRunsSeen(const std::string& workingDir) {
  // The fake records each elevation request and answers elevator.answer, a pair of started flag
  // and raw status.
  platform::FakeElevator elevator;
  platform::ScopedElevator installed(elevator);
  auto run = std::make_shared<engine::RunAsRun>();
  run->RunAsPath = "/bin/prog";
  run->RunAsParameters = "a b";
  run->RunAsWorkingDir = workingDir;
  run->RunAsElevate = true;
  run->RunAsWait = true;
  // The program ends with the same number as a refused authorisation.
  elevator.answer = {true, platform::kElevationRefusedStatus * 256};
  RunToEnd(run, native::StartRunAs);
  auto refused = std::make_shared<engine::RunAsRun>();
  refused->RunAsPath = "/bin/prog";
  refused->RunAsElevate = true;
  refused->RunAsWait = true;
  // The fake reports the request as not started, which the run must turn into kRunAsNotStarted.
  elevator.answer = {false, platform::kElevationRefusedStatus};
  RunToEnd(refused, native::StartRunAs);
  auto nowhere = std::make_shared<engine::RunAsRun>();
  nowhere->RunAsPath = "/bin/prog";
  nowhere->RunAsWorkingDir = workingDir + "/missing";  // ignored: not handed to env
  nowhere->RunAsElevate = true;
  // Not waited for, so its result is not reported; only its request, with no working folder, shows
  // in the elevator's record.
  RunToEnd(nowhere, native::StartRunAs);
  auto assignment = std::make_shared<engine::RunAsRun>();
  assignment->RunAsPath = "/opt/x=1/tool";  // env would run "a" instead: nothing is asked for
  assignment->RunAsParameters = "a b";
  assignment->RunAsWorkingDir = workingDir;
  assignment->RunAsElevate = true;
  assignment->RunAsWait = true;
  RunToEnd(assignment, native::StartRunAs);
  std::string seen;
  // Each request becomes one line: the executable, then every argument in brackets.
  for (const auto& request : elevator.requests) {
    seen += request.executable;
    for (const std::string& argument : request.arguments) seen += " [" + argument + "]";
    seen += "\n";
  }
  return seen + std::to_string(run->RunAsResult) + " " + std::to_string(refused->RunAsResult) +
         " " + std::to_string(assignment->RunAsResult);
}

// The elevated run goes through the platform's elevation with the working folder handed to
// env, so the runtime's own folder never changes; a refusal is told apart from any exit code.
// Only an ordinary user asks for elevation, so as root the runs happen in a child that has
// dropped to nobody.
TEST(RunAsElevated, ElevatedRunsGoThroughTheElevator) {
  TempDir dir;
  // The first run goes through env with the folder; the refused and the missing-folder runs ask
  // for /bin/prog directly; the assignment run asks nothing. The results: the refused-like status
  // as a plain exit code (still a started run), then kRunAsNotStarted for both the refusal and the
  // assignment.
  const std::string expected =
      "/usr/bin/env [--chdir=/tmp] [--] [/bin/prog] [a] [b]\n/bin/prog\n/bin/prog\n" +
      std::to_string(platform::kElevationRefusedStatus) + " " +
      std::to_string(engine::kRunAsNotStarted) + " " + std::to_string(engine::kRunAsNotStarted);
  if (::geteuid() != 0) {
    EXPECT_EQ(ElevatedRunsSeen("/tmp"), expected);
    return;
  }
  // The temporary folder is handed to nobody so the child can write its report there.
  testing_support::GiveToNobody(dir.Path());
  const std::string report = dir / "seen.txt";
  // The runs happen in a child as nobody, which writes what it saw to a file that the root parent
  // then compares.
  ASSERT_TRUE(testing_support::RunAsNobody([&] {
    testing_support::WriteTextFile(report, ElevatedRunsSeen("/tmp"));
    return true;
  })) << "the child as nobody failed";
  EXPECT_EQ(ReadTextFile(report), expected);
}

TEST(OutputProgress, CarriesTheUnfinishedLineAndReadsThePercentage) {
  native::OutputProgress progress;
  // Nothing ends in a percentage here, so progress is empty while progressText shows everything
  // fed.
  auto first = progress.Feed("done\nhalf");
  EXPECT_EQ(first.progressText, "done\nhalf");
  EXPECT_FALSE(first.progress);
  auto second = progress.Feed(" way");
  // Only the unfinished "half" is carried into the next piece; the finished line "done" is gone,
  // giving "half way".
  EXPECT_EQ(second.progressText, "half way");
  // A number counts only after "%", optionally negative: "%57" and "%-3" read, "57%", "%x1" and a
  // lone "%" do not. Each case uses a fresh OutputProgress.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"at %57 now", "57"},   {"at %57", "57"}, {"57% now", std::nullopt},
      {"%x1 ", std::nullopt}, {"%-3", "-3"},    {"%", std::nullopt},
  };
  for (const auto& [piece, expected] : cases)
    EXPECT_EQ(native::OutputProgress().Feed(piece).progress, expected) << piece;
}

TEST(OutputProgress, NeverSplitsACharacterAcrossPieces) {
  native::OutputProgress progress;
  const std::string text = "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC";  // "été €"
  // The single byte starts a two-byte character, so it is held back and the text stays empty.
  EXPECT_EQ(progress.Feed(text.substr(0, 1)).progressText, "");
  // Bytes 1 to 6 complete the first character but end on the lead byte of the last one, which is
  // held back again; the final piece then gives the whole text.
  EXPECT_EQ(progress.Feed(text.substr(1, 6)).progressText, "\xC3\xA9t\xC3\xA9 ");
  EXPECT_EQ(progress.Feed(text.substr(7)).progressText, text);
  // A four-byte sequence with only three bytes present is held back, leaving the 2 complete bytes;
  // once its fourth byte arrives all 6 count.
  EXPECT_EQ(native::CompleteUtf8Length("ab\xF0\x9F\x98"), 2u);
  EXPECT_EQ(native::CompleteUtf8Length("ab\xF0\x9F\x98\x80"), 6u);
  EXPECT_EQ(native::CompleteUtf8Length("\x80\x80"), 2u);  // not UTF-8: nothing held back
}

class BundleTest : public ::testing::Test {
 protected:
  TempDir dir;
  // Relies on declaration order: dir is built before bundle, and bundle before macos.
  std::string bundle = dir / "Tool.app";
  std::string macos = bundle + "/Contents/MacOS/";
  void SetUp() override { fs::create_directories(macos); }
  void Exec(const std::string& name) {
    WriteTextFile(macos + name, "#!/bin/sh\n");
    ::chmod((macos + name).c_str(), 0755);
  }
  void Plist(const std::string& executable) {
    // The opening key tag's case differs from its closing tag; the tests below still expect the
    // named program to be picked.
    WriteTextFile(bundle + "/Contents/Info.plist",
                  "<dict>\n  <KEY>CFBundleExecutable</key>\n  <string>" + executable +
                      "</string>\n</dict>\n");
  }
};

TEST_F(BundleTest, ResolvesTheProgramOfABundle) {
  // The ".app" extension is matched regardless of case; a name that is only "app" is no bundle.
  EXPECT_TRUE(native::IsAppBundle("/x/Y.ApP"));
  EXPECT_FALSE(native::IsAppBundle("/x/app"));
  // With nothing in MacOS, the answer is still the path named after the bundle.
  EXPECT_EQ(native::ResolveBundleTarget(bundle), macos + "Tool");  // nothing there
  Exec("only");
  WriteTextFile(macos + "notes.txt", "not executable");
  // The one executable wins; notes.txt is not executable and does not count.
  EXPECT_EQ(native::ResolveBundleTarget(bundle), macos + "only");
  Exec("second");
  Plist("second");
  // With two executables, the name in Info.plist decides.
  EXPECT_EQ(native::ResolveBundleTarget(bundle), macos + "second");
  Plist("../../../evil");  // a name with "/" would leave the bundle
  // A name containing "/" is ignored and the bundle-named path is answered again.
  EXPECT_EQ(native::ResolveBundleTarget(bundle), macos + "Tool");
  Exec("Tool");
  // A trailing slash on the bundle path gives the same answer.
  EXPECT_EQ(native::ResolveBundleTarget(bundle + "/"), macos + "Tool");
}

class ArchiveWorkerTest : public ::testing::Test {
 protected:
  TempDir dir;
  // Saved at construction so TearDown can put the library folder back.
  std::string saved = utils::LibraryFolder();
  void SetUp() override {
    // Skipping in SetUp skips the test body, while TearDown still restores the folder.
    if (::access("/usr/bin/7zz", X_OK) != 0) GTEST_SKIP() << "7zz is not installed";
    fs::create_directories(dir / "lib");
    utils::SetLibraryFolderForTesting(dir / "lib");
    // Called after each change of the library folder, here and in TearDown.
    native::UseArchiveTool();
  }
  void TearDown() override {
    utils::SetLibraryFolderForTesting(saved);
    native::UseArchiveTool();
  }
  // zelt.lib: logs its arguments, then runs the real archiver (or the given body).
  void Archiver(const std::string& body = "exec /usr/bin/7zz \"$@\"\n") {
    // The script in the library folder appends every argument to args.log, one a line, before
    // running the body.
    Script(dir, "lib/zelt.lib", "printf '%s\\n' \"$@\" >> '" + (dir / "args.log") + "'\n" + body);
  }
};

TEST_F(ArchiveWorkerTest, CompressesAndExtractsWithAPasswordNeverOnTheCommandLine) {
  Archiver();
  WriteTextFile(dir / "in/a.txt", "alpha");
  WriteTextFile(dir / "in/sub/b.txt", "beta");
  auto compress = std::make_shared<engine::CompressArchiveRun>();
  compress->DirectCompressArchive = dir / "out.7z";
  compress->DirectCompressPassword = "s3cret pass";
  // The file list is newline-separated; the folder is a single path.
  compress->DirectCompressFiles = (dir / "in/a.txt") + "\n";
  compress->DirectCompressFolders = dir / "in/sub";
  compress->DirectCompressLevel = "5";
  RunToEnd(compress, native::StartCompress);
  ASSERT_TRUE(compress->DirectCompressResult);

  auto extract = std::make_shared<engine::ExtractArchiveRun>();
  extract->DirectExtractArchive = dir / "out.7z";
  extract->DirectExtractTarget = dir / "new/target";
  extract->DirectExtractPassword = "s3cret pass";
  // With paths kept, b.txt lands under sub/ in a target folder that did not exist before.
  extract->DirectExtractKeepPaths = true;
  RunToEnd(extract, native::StartExtract);
  EXPECT_TRUE(extract->DirectExtractResult);
  EXPECT_EQ(ReadTextFile(dir / "new/target/sub/b.txt"), "beta");

  auto wrong = std::make_shared<engine::ExtractArchiveRun>();
  wrong->DirectExtractArchive = dir / "out.7z";
  wrong->DirectExtractTarget = dir / "wrong";
  wrong->DirectExtractPassword = "nope";
  RunToEnd(wrong, native::StartExtract);
  EXPECT_FALSE(wrong->DirectExtractResult);
  // A wrong password gives a false result and no output.
  EXPECT_EQ(wrong->DirectExtractOutput, "");
  // The archiver's logged arguments never include the password, so it was not passed on the
  // command line.
  EXPECT_THAT(ReadTextFile(dir / "args.log"), ::testing::Not(::testing::HasSubstr("s3cret")));
}

TEST_F(ArchiveWorkerTest, AStopEndsTheArchiver) {
  // The archiver ignores SIGTERM, writes its id and loops until killed.
  Archiver("trap '' TERM\necho $$ > '" + (dir / "pid") + "'\nwhile true; do sleep 0.1; done\n");
  auto extract = std::make_shared<engine::ExtractArchiveRun>();
  extract->DirectExtractArchive = dir / "any.7z";
  extract->DirectExtractTarget = dir / "t";
  // The stop comes once the id is written and must end the run in under 4.5 s, with a false result
  // and the archiver gone.
  EXPECT_LT(RunToEnd(extract, native::StartExtract, Written(dir / "pid")), milliseconds(4500));
  EXPECT_FALSE(extract->DirectExtractResult);
  EXPECT_FALSE(ProcessAlive(ReadPid(dir / "pid")));
}

}  // namespace
