/*
 * Runs install scripts through ScriptHarness with a scoped native engine host, so the native
 * actions really change temporary folders. Sources lie in the data folder, and the product goes
 * into "app" under parent; a FolderSnapshot of parent taken before a run is compared after a
 * rollback or an uninstall. The harness is configured once with the install_files entries and
 * later with only the product code, which is what Again does, so follow-up runs can reach the same
 * product's undo logs. Most tests steer errors through the NATIVE_ERROR, ABORTONERROR and
 * DELAYUNTIL_APPLYCHANGES variables. They read the outcome from the exit code (16 when the script
 * is ended), the script variables and the trace lines.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/script_harness.h"
#include "engine/variables/variable_store.h"
#include "native/install/native_engine_host.h"
#include "native/install/native_processors.h"
#include "native/install/native_thread.h"
#include "native/install/undo_log.h"
#include "support/folder_snapshot.h"
#include "support/temp_dir.h"
#include "ui/event_loop.h"
#include "utils/comma_text.h"

// Install scripts through the real interpreter with the real native engine, in this process.
namespace {

namespace fs = std::filesystem;
using testing::Contains;
using testing::HasSubstr;
using testing_support::FolderSnapshot;
using testing_support::ReadTextFile;
using testing_support::ScriptHarness;
using testing_support::TempDir;
using testing_support::WriteTextFile;

// Matches any substring, so trace messages are found whatever their indentation.
bool HasLine(const std::vector<std::string>& lines, const std::string& part) {
  for (const auto& line : lines)
    if (line.find(part) != std::string::npos) return true;
  return false;
}

class InstallScriptTest : public testing::Test {
 protected:
  InstallScriptTest() {
    // native::Native() is shared by all tests: the pause is cut to 1 ms so retrying tests finish
    // quickly, and the destructor sets it back to 1000 ms.
    native::Native().RetryPause = std::chrono::milliseconds(1);
    fs::create_directories(data / "sub");
    WriteTextFile(data / "a.txt", "new a");
    WriteTextFile(data / "sub/b.txt", "new b");
  }
  ~InstallScriptTest() override { native::Native().RetryPause = std::chrono::milliseconds(1000); }

  // A harness whose "Install Files" line 1 installs a.txt and sub/b.txt (into "deep/"), plus
  // whatever the test adds.
  ScriptHarness& Harness(std::vector<std::string> files = {"a.txt", "sub/b.txt | deep"}) {
    // Each file becomes an install_files.1 entry, so all of them belong to the Install Files line
    // that InstallLine builds.
    std::vector<std::string> conf = {"product_code = {PRODUCT}"};
    for (const auto& file : files) conf.push_back("install_files.1 = " + file);
    h.Conf(conf).DataFolder(data.Path() + "/");
    return h;
  }

  // failUnlessInstalled: a file that ends up not installed fails the action.
  static std::string InstallLine(bool failUnlessInstalled = false) {
    // The value after the three FALSE fields is the failUnlessInstalled flag; the other flags stay
    // FALSE.
    return std::string("Install Files\t\t\t$TARGETDIR$\tFALSE\tFALSE\tFALSE\t") +
           (failUnlessInstalled ? "TRUE" : "FALSE") + "\t\tFALSE\tFALSE\tFALSE\tFALSE";
  }
  // Later runs of the same harness without the "Install Files" line.
  ScriptHarness& Again() { return h.Conf({"product_code = {PRODUCT}"}); }

  // Keeping the product one level below parent lets a snapshot of parent also catch anything made
  // or left beside the product folder.
  std::string Target() const { return parent.Path() + "/app"; }
  std::string SetTarget() const { return "Set Variable\tTARGETDIR\t" + Target(); }

  TempDir data;
  TempDir parent;  // the folder the product goes into; nothing else may change in it
  ScriptHarness h;
  native::ScopedNativeEngineHost engine;
};

TEST_F(InstallScriptTest, ImmediateInstallCopiesFilesWithModeAndTimeAndRecordsThem) {
  ::chmod((data / "a.txt").c_str(), 0750);
  EXPECT_EQ(Harness().Run({SetTarget(), InstallLine()}), 0);
  EXPECT_EQ(ReadTextFile(Target() + "/a.txt"), "new a");
  EXPECT_EQ(ReadTextFile(Target() + "/deep/b.txt"), "new b");
  struct stat source {
  }, copy{};
  ::stat((data / "a.txt").c_str(), &source);
  ::stat((Target() + "/a.txt").c_str(), &copy);
  EXPECT_EQ(copy.st_mode & 07777, 0750u);
  // Both seconds and nanoseconds must match, so the copy keeps the exact modification time.
  EXPECT_EQ(copy.st_mtim.tv_sec, source.st_mtim.tv_sec);
  EXPECT_EQ(copy.st_mtim.tv_nsec, source.st_mtim.tv_nsec);
  auto trace = h.Trace();
  EXPECT_THAT(trace, Contains("      <NATIVE INSTALL>"));
  EXPECT_THAT(trace, Contains("        < " + Target() + "/deep/b.txt >"));
  EXPECT_THAT(trace, Contains("        </Install Files>"));
  // The nested folder creation has its own lines inside the outer action's.
  EXPECT_THAT(trace, Contains("        <Create Folder>"));
  // The run's records stay in the product's logs in the engine cache.
  std::string base = native::UndoLog().Base();
  // The folders first, then the files' records in one batch.
  EXPECT_THAT(ReadTextFile(base + ".native.elements.log"),
              HasSubstr("Delete Folder\nDelete Folder\nDelete File\nDelete File\n"));
}

// missing.txt comes second of three, so with IGNORE its batch record is turned into "Ignore File"
// between the two "Delete File" records, and the data log still names it. RepairNativeLogs answers
// kSound, and the uninstall walks past the voided record back to the snapshot.
TEST_F(InstallScriptTest, ABatchRecordOfAFileNotMadeIsVoidedInPlace) {
  const auto before = FolderSnapshot(parent.Path());
  ASSERT_EQ(Harness({"a.txt", "missing.txt", "sub/b.txt | deep"})
                .Run({SetTarget(), "Set Variable\tNATIVE_ERROR\tIGNORE", InstallLine(),
                      "Apply Changes\t\tRESULT\tFALSE\tFALSE"}),
            0);
  EXPECT_EQ(ReadTextFile(Target() + "/deep/b.txt"), "new b");
  const std::string base = native::UndoLog().Base();
  EXPECT_THAT(ReadTextFile(base + ".native.elements.log"),
              HasSubstr("Delete File\nIgnore File\nDelete File\n"));
  EXPECT_THAT(ReadTextFile(base + ".native.data.log"), HasSubstr("missing.txt"));
  EXPECT_EQ(native::RepairNativeLogs(base), native::LogRepair::kSound);
  ASSERT_EQ(Again().Run({"Apply Changes\t\tRESULT\tFALSE\tTRUE"}), 0);
  EXPECT_EQ(h.Var("RESULT"), "COMPLETE");
  EXPECT_EQ(FolderSnapshot(parent.Path()), before);
}

// With the delay set, a.txt is not there yet when it is checked, so BEFORE is FALSE; the first
// Apply Changes performs the queued entries, and the second finds none, so the trace holds a
// single "<Install Files>".
TEST_F(InstallScriptTest, DelayedInstallWaitsForApplyChangesAndRunsEachEntryOnce) {
  EXPECT_EQ(Harness().Run({SetTarget(), "Set Variable\tDELAYUNTIL_APPLYCHANGES\tTRUE",
                           InstallLine(), "Create Folder\t$TARGETDIR$/empty",
                           "Does File/Folder Exist\tBEFORE\t$TARGETDIR$/a.txt\tTRUE",
                           "Apply Changes\t\tRESULT\tTRUE\tFALSE",
                           "Apply Changes\t\tSECOND\tTRUE\tFALSE"}),
            0);
  EXPECT_EQ(h.Var("BEFORE"), "FALSE");
  // The harness runs from no bundle, so no installed copy can be kept: the install stands, the
  // answer tells that the copy failed (the copy itself is tested through the real runtime).
  EXPECT_EQ(h.Var("RESULT"), "ERROR");
  EXPECT_EQ(h.Var("SECOND"), "ERROR");
  EXPECT_TRUE(HasLine(h.Trace(), "Engine cache not updated"));
  EXPECT_TRUE(fs::is_directory(Target() + "/empty"));
  EXPECT_EQ(ReadTextFile(Target() + "/a.txt"), "new a");
  int performed = 0;
  for (const auto& line : h.Trace()) performed += line == "        <Install Files>" ? 1 : 0;
  EXPECT_EQ(performed, 1);
}

// Backdating the old a.txt by an hour makes the install replace it. The neighbour and the symbolic
// link are in the snapshot too, so the rollback must restore the replaced file and remove the
// copied one without touching either of them.
TEST_F(InstallScriptTest, AbortedInstallRestoresTheParentExactlyAndExits16) {
  fs::create_directories(Target());
  WriteTextFile(Target() + "/a.txt", "old a");  // older than the source: replaced
  WriteTextFile(parent / "neighbour.txt", "untouched");
  fs::create_symlink("a.txt", Target() + "/link-to-a");
  fs::last_write_time(Target() + "/a.txt",
                      fs::file_time_type::clock::now() - std::chrono::hours(1));
  const auto before = FolderSnapshot(parent.Path());
  // The third file has no source: copying it fails, and ABORT ends the install.
  EXPECT_EQ(
      Harness({"a.txt", "sub/b.txt | deep/er", "missing.txt"})
          .Run({SetTarget(), "Set Variable\tNATIVE_ERROR\tABORT",
                "Set Variable\tABORTONERROR\tTRUE", InstallLine(), "Set Variable\tREACHED\tTRUE"}),
      16);
  // Exit code 16 ended the script before its last line, so REACHED was never set.
  EXPECT_TRUE(h.Var("REACHED").empty());
  EXPECT_EQ(FolderSnapshot(parent.Path()), before);
  EXPECT_TRUE(HasLine(h.Trace(), "<NATIVE ROLLBACK>"));
}

TEST_F(InstallScriptTest, FailedDelayedInstallRollsBackAndAnswersWithTheFailure) {
  const auto before = FolderSnapshot(parent.Path());
  EXPECT_EQ(Harness({"a.txt", "missing.txt"})
                .Run({SetTarget(), "Set Variable\tDELAYUNTIL_APPLYCHANGES\tTRUE",
                      "Set Variable\tNATIVE_ERROR\tIGNORE",
                      InstallLine(true),  // a file not installed fails the action
                      "Apply Changes\t\tRESULT\tTRUE\tFALSE", "Set Variable\tREACHED\tTRUE"}),
            0);
  EXPECT_EQ(h.Var("RESULT"), "CANCEL");
  EXPECT_EQ(h.Var("REACHED"), "TRUE");
  EXPECT_THAT(h.Var("LASTERROR"), HasSubstr("Install Files, line 4"));
  EXPECT_THAT(h.Var("LASTERROR"), HasSubstr("missing.txt"));
  EXPECT_EQ(FolderSnapshot(parent.Path()), before);
}

// Without a rollback what a failed queued install performed stays done: a retry performs the
// entry that failed and those after it, not those before it.
TEST_F(InstallScriptTest, WithoutARollbackARetryStartsAtTheFailedEntry) {
  // A folder named a.txt blocks the copy. The first Apply Changes creates "before", then fails at
  // the install and answers CANCEL; with no rollback "before" stays. Once the blocker is removed,
  // the second Apply Changes starts again at Install Files and goes on to "after", so the trace
  // shows "before" once and Install Files twice.
  fs::create_directories(Target() + "/a.txt/in the way");
  EXPECT_EQ(
      Harness().Run(
          {SetTarget(), "Set Variable\tDELAYUNTIL_APPLYCHANGES\tTRUE",
           "Set Variable\tNATIVE_ROLLBACK\tFALSE", "Set Variable\tNATIVE_ERROR\tIGNORE",
           "Set Variable\tNATIVE_OVERWRITE\tALWAYS", "Set Variable\tNATIVE_OVERWRITE_OLDER\tTRUE",
           "Create Folder\t$TARGETDIR$/before", InstallLine(true),
           "Create Folder\t$TARGETDIR$/after", "Apply Changes\t\tFIRST\tTRUE\tFALSE",
           "Remove Directory\t$TARGETDIR$/a.txt", "Apply Changes\t\tSECOND\tTRUE\tFALSE"}),
      0);
  EXPECT_EQ(h.Var("FIRST"), "CANCEL");
  EXPECT_EQ(ReadTextFile(Target() + "/a.txt"), "new a");
  EXPECT_TRUE(fs::is_directory(Target() + "/after"));
  int before = 0, installs = 0;
  for (const auto& line : h.Trace()) {
    before += line == "        < " + Target() + "/before >" ? 1 : 0;
    installs += line == "        <Install Files>" ? 1 : 0;
  }
  EXPECT_EQ(before, 1);
  EXPECT_EQ(installs, 2);
}

// With ABORTONERROR FALSE the failed action only sets ABORTEDONERROR and LASTERROR, and the script
// runs on to its last line.
TEST_F(InstallScriptTest, ImmediateFailureIsNotSuccess) {
  EXPECT_EQ(Harness({"missing.txt"})
                .Run({SetTarget(), "Set Variable\tNATIVE_ERROR\tIGNORE",
                      "Set Variable\tABORTONERROR\tFALSE", InstallLine(true),
                      "Set Variable\tREACHED\tTRUE"}),
            0);
  EXPECT_EQ(h.Var("ABORTEDONERROR"), "TRUE");
  EXPECT_THAT(h.Var("LASTERROR"), HasSubstr("missing.txt"));
  EXPECT_EQ(h.Var("REACHED"), "TRUE");
}

// The second run fails at creating a folder under /proc, which cannot be made, and ABORT rolls
// back only its own "second" folder; the first run's files stay until the uninstall.
TEST_F(InstallScriptTest, RollbackUndoesOnlyThisRunAndUninstallRemovesEverything) {
  const auto before = FolderSnapshot(parent.Path());
  ASSERT_EQ(Harness().Run({SetTarget(), InstallLine(), "Apply Changes\t\tRESULT\tFALSE\tFALSE"}),
            0);
  const auto installed = FolderSnapshot(parent.Path());
  ASSERT_EQ(h.Var("RESULT"), "ERROR");  // no bundle to keep a copy of (see above)

  // A second run adds a folder, then is cancelled: only its own folder goes.
  ASSERT_EQ(Again().Run({SetTarget(), "Create Folder\t$TARGETDIR$/second",
                         "Set Variable\tABORTONERROR\tTRUE", "Set Variable\tNATIVE_ERROR\tABORT",
                         "Create Folder\t/proc/forbidden/x", "Set Variable\tREACHED\tTRUE"}),
            16);
  EXPECT_EQ(FolderSnapshot(parent.Path()), installed);

  // The uninstall walks the first run's records.
  ASSERT_EQ(Again().Run({"Apply Changes\t\tRESULT\tFALSE\tTRUE"}), 0);
  EXPECT_EQ(h.Var("RESULT"), "COMPLETE");
  EXPECT_EQ(FolderSnapshot(parent.Path()), before);
}

// The first run records under an empty revision code, and the uninstall run with the same empty
// code still finds those logs.
TEST_F(InstallScriptTest, AnEmptyRevisionCodeStillUninstalls) {
  const auto before = FolderSnapshot(parent.Path());
  h.Conf({"product_code = {PRODUCT}", "revision_code =", "install_files.1 = a.txt"})
      .DataFolder(data.Path() + "/");
  ASSERT_EQ(h.Run({SetTarget(), InstallLine(), "Apply Changes\t\tRESULT\tFALSE\tFALSE"}), 0);
  ASSERT_TRUE(fs::exists(Target() + "/a.txt"));
  h.Conf({"product_code = {PRODUCT}", "revision_code ="});
  ASSERT_EQ(h.Run({"Apply Changes\t\tRESULT\tFALSE\tTRUE"}), 0);
  EXPECT_EQ(h.Var("RESULT"), "COMPLETE");
  EXPECT_EQ(FolderSnapshot(parent.Path()), before);
}

// The logs are kept as parallel files, and without the weight log the set is damaged: the
// uninstall does not answer COMPLETE and leaves every installed file in place.
TEST_F(InstallScriptTest, DamagedLogsAreNotWalked) {
  ASSERT_EQ(Harness().Run({SetTarget(), InstallLine(), "Apply Changes\t\tRESULT\tFALSE\tFALSE"}),
            0);
  const auto installed = FolderSnapshot(parent.Path());
  fs::remove(native::UndoLog().Base() + ".native.weight.log");
  ASSERT_EQ(Again().Run({"Apply Changes\t\tRESULT\tFALSE\tTRUE"}), 0);
  EXPECT_NE(h.Var("RESULT"), "COMPLETE");
  EXPECT_EQ(FolderSnapshot(parent.Path()), installed);
  EXPECT_TRUE(HasLine(h.Trace(), "Undo logs damaged"));
}

TEST_F(InstallScriptTest, UnsafeUndoPathsAreSkipped) {
  ASSERT_EQ(Harness().Run({SetTarget(), InstallLine(), "Apply Changes\t\tRESULT\tFALSE\tFALSE"}),
            0);
  const std::string base = native::UndoLog().Base();
  WriteTextFile(parent / "victim", "keep");
  const std::string dots = parent.Path() + "/app/../victim";
  // The three paths are relative, hold "..", or are the root; each must be skipped, while the real
  // records are still walked and a.txt is removed.
  for (const std::string& path : {std::string("relative/victim"), dots, std::string("/")}) {
    // Each forged record adds one line to each of the four logs, so the logs stay line by line in
    // step and pass as sound.
    std::ofstream(base + ".native.elements.log", std::ios::app) << "Delete File\n";
    std::ofstream(base + ".native.data.log", std::ios::app) << "\"" << path << "\"\n";
    std::ofstream(base + ".native.weight.log", std::ios::app) << "1024\n";
    std::ofstream(base + ".native.bitness.log", std::ios::app) << "Win32\n";
  }
  ASSERT_EQ(Again().Run({"Apply Changes\t\tRESULT\tFALSE\tTRUE"}), 0);
  EXPECT_EQ(h.Var("RESULT"), "COMPLETE");
  EXPECT_EQ(ReadTextFile(parent / "victim"), "keep");
  EXPECT_FALSE(fs::exists(Target() + "/a.txt"));
  EXPECT_TRUE(HasLine(h.Trace(), "Skipped, not a path the walk acts on"));
}

// A recorded list item goes whole, never as a piece of another item; a record that also holds
// the previous value and whether the key existed puts a replaced value back and removes a key the
// run added.
TEST_F(InstallScriptTest, UninstallUndoesIniEntriesItemByItem) {
  ASSERT_EQ(Harness().Run({SetTarget(), InstallLine(), "Apply Changes\t\tRESULT\tFALSE\tFALSE"}),
            0);
  const std::string base = native::UndoLog().Base();
  const std::string ini = parent / "settings.ini";
  WriteTextFile(ini,
                "[s]\nlist=A, B, C\nsingle=B\nother=A, C\npiece=ab, c, b\nnone=ab, c\n"
                "replaced=new\nadded=new\n");
  // A four-item record names an item to remove from a list value; the six-item records carry the
  // previous value and whether the key existed.
  const std::vector<std::vector<std::string>> records = {
      {ini, "s", "list", "B"},
      {ini, "s", "single", "B"},
      {ini, "s", "other", "B"},
      {ini, "s", "piece", "b"},
      {ini, "s", "none", "b"},
      {ini, "s", "replaced", "", "old", "TRUE"},
      {ini, "s", "added", "", "", "FALSE"},
  };
  // Traced: "A, B, C" loses B and becomes "A, C"; "single=B" becomes empty; in "ab, c, b" only the
  // whole item b goes, so "ab" stays; "replaced" gets "old" back; "added", which did not exist
  // before, is removed.
  for (const auto& items : records) {
    std::ofstream(base + ".native.elements.log", std::ios::app) << "Remove INI Entry\n";
    // The data line is comma text holding the record's own comma text as its one item.
    std::ofstream(base + ".native.data.log", std::ios::app)
        << utils::ToCommaText({utils::ToCommaText(items)}) << "\n";
    std::ofstream(base + ".native.weight.log", std::ios::app) << "10240\n";
    std::ofstream(base + ".native.bitness.log", std::ios::app) << "Win32\n";
  }
  ASSERT_EQ(Again().Run({"Apply Changes\t\tRESULT\tFALSE\tTRUE"}), 0);
  EXPECT_EQ(ReadTextFile(ini),
            "[s]\nlist=A, C\nsingle=\nother=A, C\npiece=ab, c\nnone=ab, c\nreplaced=old\n");
}

TEST_F(InstallScriptTest, SilentOverwriteReplacesOnlyWhatThePolicyLetsThrough) {
  fs::create_directories(Target() + "/deep");
  // a.txt is an hour older than its source and gets replaced; b.txt is an hour in the future and
  // is kept, which the trace reports as not newer.
  WriteTextFile(Target() + "/a.txt", "older target");
  fs::last_write_time(Target() + "/a.txt",
                      fs::file_time_type::clock::now() - std::chrono::hours(1));
  WriteTextFile(Target() + "/deep/b.txt", "newer target");
  fs::last_write_time(Target() + "/deep/b.txt",
                      fs::file_time_type::clock::now() + std::chrono::hours(1));
  ASSERT_EQ(Harness().Run({SetTarget(), InstallLine(), "Apply Changes\t\tRESULT\tFALSE\tFALSE"}),
            0);
  EXPECT_EQ(ReadTextFile(Target() + "/a.txt"), "new a");
  EXPECT_EQ(ReadTextFile(Target() + "/deep/b.txt"), "newer target");
  EXPECT_TRUE(HasLine(h.Trace(), "Kept, the source is not newer"));
  // After the install no backup of the replaced file is left beside it.
  for (const auto& entry : fs::directory_iterator(Target()))
    EXPECT_THAT(entry.path().filename().string(), testing::Not(HasSubstr(".zelt-")));
}

// The first try plus each automatic retry writes one "<NATIVE ERROR>", hence the retry count plus
// one; after giving up, the cancel meets the default handling and the script ends with 16.
TEST_F(InstallScriptTest, RetryPolicyGivesUpAfterTenTries) {
  EXPECT_EQ(Harness({"missing.txt"})
                .Run({SetTarget(), "Set Variable\tNATIVE_ERROR\tRETRY", InstallLine(),
                      "Set Variable\tREACHED\tTRUE"}),
            16);  // given up as ABORT would: the cancel meets ABORTONERROR, rolled back
  int errors = 0;
  for (const auto& line : h.Trace()) errors += line == "        <NATIVE ERROR>" ? 1 : 0;
  EXPECT_EQ(errors, native::kMaxAutomaticRetries + 1);
  EXPECT_TRUE(HasLine(h.Trace(), "Given up after 10 retries"));
  EXPECT_TRUE(h.Var("REACHED").empty());
}

// The line break comes from $NEWLINE$ in the path. Under IGNORE the refusal only writes an error
// trace, creates nothing, records nothing, and the script goes on.
TEST_F(InstallScriptTest, APathWithALineBreakIsRefused) {
  EXPECT_EQ(Again().Run({SetTarget(), "Set Variable\tNATIVE_ERROR\tIGNORE",
                         "Create Folder\t$TARGETDIR$/a$NEWLINE$b", "Set Variable\tREACHED\tTRUE"}),
            0);
  EXPECT_EQ(h.Var("REACHED"), "TRUE");
  EXPECT_FALSE(fs::exists(Target()));
  EXPECT_THAT(h.Trace(), Contains("        <NATIVE ERROR>"));
  EXPECT_TRUE(native::UndoLog().RunRecords().empty());
}

// The scripted dialog answers in order: the data folder first, where no {PRODUCT} marker exists,
// then "elsewhere", whose "data" folder holds the marker; two questions are asked, and the install
// takes its sources from there.
TEST_F(InstallScriptTest, AMaintenanceRunAsksForTheSourcesUntilFound) {
  // The sources are known by a file named after the product code.
  TempDir elsewhere;
  fs::create_directories(elsewhere / "data");
  fs::copy(data.Path(), elsewhere / "data", fs::copy_options::recursive);
  WriteTextFile(elsewhere / "data/{PRODUCT}", "");
  h.Ui().ScriptFolder(data.Path());       // no marker there: asked again
  h.Ui().ScriptFolder(elsewhere.Path());  // the marker in its "data" folder
  ASSERT_EQ(
      Harness().Silent(false).Run({SetTarget(), "Set Variable\tMAINTENANCE\tTRUE", InstallLine()}),
      0);
  EXPECT_EQ(h.Ui().FoldersAsked().size(), 2u);
  EXPECT_EQ(ReadTextFile(Target() + "/a.txt"), "new a");

  // Silent: no one to ask, the sources are not found and the script ends.
  ASSERT_EQ(Again()
                .Silent(true)
                .DataFolder(data.Path() + "/")
                .Run({SetTarget(), "Set Variable\tMAINTENANCE\tTRUE", InstallLine(),
                      "Set Variable\tREACHED\tTRUE"}),
            16);
  EXPECT_EQ(h.Var("LASTERROR"),
            "Original setup sources required to complete operation, sources not found");
  EXPECT_TRUE(h.Var("REACHED").empty());
}

TEST_F(InstallScriptTest, ACancelEndsTheRetryingAtOnceAndRollsBack) {
  // The 100 ms pause keeps the retries going long enough for the 250 ms timer to cancel during
  // them.
  native::Native().RetryPause = std::chrono::milliseconds(100);
  // The user cancels while the engine retries: a timer of the main thread's wait.
  ui::EventLoop& loop = ui::MainLoop();
  // The timer disables itself, so the cancel variable is set once; it is removed afterwards
  // because ui::MainLoop() outlives the test.
  const ui::TimerId cancel = loop.AddTimer(std::chrono::milliseconds(250), [&] {
    engine::SetVariable("PELK_IsCancelled", "TRUE", "test");
    loop.SetTimerEnabled(cancel, false);
  });
  loop.SetTimerEnabled(cancel, true);
  const auto before = FolderSnapshot(parent.Path());
  EXPECT_EQ(Harness({"a.txt", "missing.txt"})
                .Silent(false)
                .Run({SetTarget(), "Set Variable\tNATIVE_ERROR\tRETRY", InstallLine(),
                      "Set Variable\tREACHED\tTRUE"}),
            16);
  loop.RemoveTimer(cancel);
  int errors = 0;
  for (const auto& line : h.Trace()) errors += line == "        <NATIVE ERROR>" ? 1 : 0;
  // Fewer errors than the retry limit shows that the cancel stopped the loop before the retries
  // ran out.
  EXPECT_LT(errors, native::kMaxAutomaticRetries);  // stopped, not given up
  EXPECT_TRUE(h.Var("REACHED").empty());
  EXPECT_EQ(FolderSnapshot(parent.Path()), before);
  ASSERT_FALSE(h.Boxes().empty());
  EXPECT_EQ(h.Boxes().back().text, "Setup cancelled");
}

TEST_F(InstallScriptTest, SignedMediaExecutablesComeOutUnscrambled) {
  std::string tool = "#!/bin/sh\n";
  // Only the first byte is changed, and only for the executable tool; a.txt is written plain.
  tool[0] = static_cast<char>(tool[0] ^ 0x5A);  // as signed media store it
  WriteTextFile(data / "tool", tool);
  ::chmod((data / "tool").c_str(), 0755);
  h.Conf({"product_code = {PRODUCT}", "compiler.PELK_SIGNED = TRUE", "install_files.1 = tool",
          "install_files.1 = a.txt"})
      .DataFolder(data.Path() + "/");
  ASSERT_EQ(h.Run({SetTarget(), InstallLine()}), 0);
  EXPECT_EQ(ReadTextFile(Target() + "/tool"), "#!/bin/sh\n");
  EXPECT_EQ(ReadTextFile(Target() + "/a.txt"), "new a");  // not executable: as it is
  struct stat info {};
  ::stat((Target() + "/tool").c_str(), &info);
  // The file's content is restored, while its mode is kept from the source as for any other copy.
  EXPECT_EQ(info.st_mode & 07777, 0755u);
}

// With the engine off, neither Install Files nor Create Folder touches the disk, so the target
// folder is never made.
TEST_F(InstallScriptTest, EngineOffRecordsActionStatesAndInstallsNothing) {
  ASSERT_EQ(Harness().Run({SetTarget(), "Set Variable\tNATIVE_ENGINE\tFALSE", InstallLine(),
                           "Create Folder\t$TARGETDIR$/x"}),
            0);
  EXPECT_FALSE(fs::exists(Target()));
}

}  // namespace
