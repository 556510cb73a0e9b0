// How a run of the real runtime ends when something on the way failed: what "Apply Changes"
// answers, LASTERROR, the exit code and the trace line that says why, and what is left on disk.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "e2e/setup_bundle.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing_support::ReadTextFile;
using testing_support::WriteTextFile;

// A run of one case: the bundle, its target folder and what the script wrote.
struct CaseRun {
  // Builds one case's bundle from its script and conf. The three data files are written before
  // Build so they are packed into the setup, and the target folder is made only after Build so
  // each case's before hook can put things into it.
  explicit CaseRun(const std::vector<std::string>& script, const std::vector<std::string>& conf)
      : bundle(script, conf) {
    WriteTextFile(bundle.SourceFolder() + "/data/a.txt", "a from the setup");
    fs::create_directories(bundle.SourceFolder() + "/data/docs");
    WriteTextFile(bundle.SourceFolder() + "/data/docs/b.txt", "b from the setup");
    WriteTextFile(bundle.SourceFolder() + "/data/docs/c.txt", "c from the setup");
    // Build reads the source folder as it stands, so every file the install lines name must
    // already be in data/ at this point.
    bundle.Build();
    // The run's TARGET argument names this folder; it exists but is empty unless a case's before
    // hook fills it.
    fs::create_directories(Target());
  }
  std::string Target() const { return bundle.Root() + "/programs/Product"; }
  std::string Out() const { return bundle.Root() + "/result.txt"; }
  // Empty when the script ended before its Write to Text File line, which lets a case expect ""
  // for runs that stopped early.
  std::string Written() const { return fs::exists(Out()) ? ReadTextFile(Out()) : ""; }
  // Where the installed copy of the bundle lands under the engine cache, keyed by the revision
  // code. The after checks look for Library/instance.dat here to tell whether the copy was made.
  std::string Copy() const {
    return bundle.RunsEngineCache() + bundle.RevisionCode() + "/Test Setup.app/Contents/";
  }
  // The redirect file, named by the product code. One case checks that it was written, another
  // blocks it by putting a folder at this path.
  std::string Redirect() const {
    return bundle.MachineRoot() + "/etc/Drovenpalk/Quorvandelle/Ident.Cache/" +
           bundle.ProductCode();
  }

  e2e::SetupBundle bundle;
};

// Only the field after the three FALSE flags changes: TRUE when the line must install every file
// it names. All other fields stay fixed, and the target is always $TARGETDIR$.
std::string InstallLine(bool failUnlessInstalled = false) {
  return std::string("Install Files\t\t\t$TARGETDIR$\tFALSE\tFALSE\tFALSE\t") +
         (failUnlessInstalled ? "TRUE" : "FALSE") + "\t\tFALSE\tFALSE\tFALSE\tFALSE";
}
// kApply stores the answer of Apply Changes in RESULT. kWrite then writes RESULT|LASTERROR to OUT,
// which Written() reads back after the run.
const char* const kApply = "Apply Changes\t\tRESULT\tTRUE\tFALSE";
const char* const kWrite = "Write to Text File\t$OUT$\t$RESULT$|$LASTERROR$\tFALSE";

// One way a run can end, with what it should leave behind. Cases() holds the list and the test
// below runs each one against a fresh bundle.
struct EndCase {
  const char* what;
  std::vector<std::string> lines;  // after the line that sets TARGETDIR
  std::vector<std::string> conf;
  std::vector<std::string> arguments;  // after /s and TARGET, OUT
  // Runs after the build and after the target folder exists, but before the setup starts. It is
  // empty when the case needs nothing placed on disk.
  std::function<void(const CaseRun&)> before;
  const char* written;    // what the script wrote starts with this ("" when it ended earlier)
  const char* lastError;  // and holds this
  int exitCode;
  const char* traceLine;  // a trace line holds this
  // Checks the disk after the run, for things the written text and the trace cannot show.
  std::function<void(const CaseRun&)> after;
};

std::vector<EndCase> Cases() {
  return {
      {"a retried queued install performs every entry",
       {"Create Folder\t$TARGETDIR$/before", InstallLine(true), "Create Folder\t$TARGETDIR$/after",
        "Apply Changes\t\tFIRST\tTRUE\tFALSE", "Remove Directory\t$TARGETDIR$/a.txt", kApply,
        "Write to Text File\t$OUT$\t$FIRST$|$RESULT$|$LASTERROR$\tFALSE"},
       {"install_files.1 = a.txt"},
       {"DELAYUNTIL_APPLYCHANGES=TRUE", "NATIVE_ERROR=IGNORE", "NATIVE_OVERWRITE=ALWAYS",
        "NATIVE_OVERWRITE_OLDER=TRUE"},
       [](const CaseRun& s) { fs::create_directories(s.Target() + "/a.txt/in the way"); },
       "CANCEL|COMPLETE|",
       "Install Files, line 3: Is a directory",
       0,
       "<NATIVE ROLLBACK>",
       [](const CaseRun& s) {
         // The first Apply Changes answered CANCEL because a folder stood where a.txt goes. Once
         // Remove Directory cleared it, the second answered COMPLETE, so both folders, the file
         // and the installed copy are all present.
         EXPECT_TRUE(fs::is_directory(s.Target() + "/before"));
         EXPECT_TRUE(fs::is_directory(s.Target() + "/after"));
         EXPECT_EQ(ReadTextFile(s.Target() + "/a.txt"), "a from the setup");
         EXPECT_TRUE(fs::is_regular_file(s.Copy() + "Library/instance.dat"));
       }},
      {"a silent install that went past failures nobody could be asked about",
       {InstallLine(), kApply, kWrite},
       {"install_files.1 = a.txt", "install_files.1 = missing.txt",
        "install_files.1 = docs/b.txt | docs", "install_files.1 = docs/c.txt | docs"},
       {},
       [](const CaseRun& s) { WriteTextFile(s.Target() + "/docs", "a file where a folder goes"); },
       "ERROR|",
       // The folder taken by a file fails once, not once per file in it.
       "A silent setup ignored 2 failures (no one could be asked); the first: Create Folder, "
       "line 2: Not a directory",
       17,
       "A silent setup ignored 2 failures",
       [](const CaseRun& s) {
         // The failures were ignored, so a.txt is installed and the blocking file is untouched.
         // With exit code 17, neither the installed copy nor the redirect was written.
         EXPECT_EQ(ReadTextFile(s.Target() + "/a.txt"), "a from the setup");
         EXPECT_EQ(ReadTextFile(s.Target() + "/docs"), "a file where a folder goes");
         EXPECT_FALSE(fs::exists(s.Copy() + "Library/instance.dat"));
         EXPECT_FALSE(fs::exists(s.Redirect()));
       }},
      {"the same failures ignored by the command line's policy",
       {InstallLine(), kApply, kWrite},
       {"install_files.1 = a.txt", "install_files.1 = missing.txt",
        "install_files.1 = docs/b.txt | docs"},
       {"NATIVE_ERROR=IGNORE"},
       [](const CaseRun& s) { WriteTextFile(s.Target() + "/docs", "a file where a folder goes"); },
       "COMPLETE|",
       "",
       0,
       "<NATIVE ERROR>",
       [](const CaseRun& s) { EXPECT_TRUE(fs::is_regular_file(s.Redirect())); }},
      {"a bundle without its icon and picture",
       {InstallLine(), kApply, kWrite},
       {"install_files.1 = a.txt"},
       {},
       [](const CaseRun& s) {
         // Both files are removed from the built bundle before the start. The run still completes,
         // and the trace names what it could not copy.
         fs::remove(s.bundle.AppPath() + "/Contents/Resources/zeltstub.icns");
         fs::remove(s.bundle.LibraryFolder() + "setup.png");
       },
       "COMPLETE|",
       "",
       0,
       "Not in the setup, not copied: \"",
       [](const CaseRun& s) {
         // The copy is made without the picture, so a missing resource does not stop the installed
         // copy.
         EXPECT_TRUE(fs::is_regular_file(s.Copy() + "Library/instance.dat"));
         EXPECT_FALSE(fs::exists(s.Copy() + "Library/setup.png"));
       }},
      {"an uninstall that finds no undo logs",
       {"Apply Changes\t\tRESULT\tFALSE\tTRUE", kWrite},
       {},
       {},
       {},
       "CANCEL|",
       "No installed product was found: no undo logs at ",
       0,
       "No installed product was found: no undo logs at ",
       {}},
      {"retries that run out",
       {InstallLine(), kWrite},
       {"install_files.1 = missing.txt"},
       {"NATIVE_ERROR=RETRY", "ABORTONERROR=FALSE"},
       {},
       "$RESULT$|Install Files, line 2: No such file or directory",
       "Given up after 10 retries",
       0,
       "Given up after 10 retries",
       {}},
      {"a line that must install every file meets a newer file it keeps",
       {InstallLine(true), kWrite},
       {"install_files.1 = a.txt"},
       {},
       [](const CaseRun& s) {
         // The user's file is dated an hour ahead, so the setup's copy is not newer and is kept
         // out. Because that line must install every file, this counts as a failure, and under the
         // default abort the run ends with 16 before kWrite.
         WriteTextFile(s.Target() + "/a.txt", "the user's newer a");
         fs::last_write_time(s.Target() + "/a.txt",
                             fs::file_time_type::clock::now() + std::chrono::hours(1));
       },
       "",  // ended: the failure met ABORTONERROR
       "",
       16,
       "Not replaced, the setup's copy is not newer: ",
       [](const CaseRun& s) {
         // The failure left the user's file as it was.
         EXPECT_EQ(ReadTextFile(s.Target() + "/a.txt"), "the user's newer a");
       }},
      {"the same line in a script that goes on",
       {InstallLine(true), kWrite},
       {"install_files.1 = a.txt"},
       {"ABORTONERROR=FALSE"},
       [](const CaseRun& s) {
         // Same newer file, but ABORTONERROR=FALSE lets the script reach kWrite. That is why
         // LASTERROR carries the failure and the exit code is 0.
         WriteTextFile(s.Target() + "/a.txt", "the user's newer a");
         fs::last_write_time(s.Target() + "/a.txt",
                             fs::file_time_type::clock::now() + std::chrono::hours(1));
       },
       "$RESULT$|",
       "Install Files, line 2: Not replaced, the setup's copy is not newer: ",
       0,
       "Not replaced, the setup's copy is not newer: ",
       {}},
      {"Create Folder over a regular file",
       {"Create Folder\t$TARGETDIR$/taken", kWrite},
       {},
       {"NATIVE_ERROR=ABORT"},
       [](const CaseRun& s) { WriteTextFile(s.Target() + "/taken", "a file"); },
       "",
       "",
       16,
       "< Not a directory",
       [](const CaseRun& s) { EXPECT_EQ(ReadTextFile(s.Target() + "/taken"), "a file"); }},
      {"a redirect that cannot be written",
       {InstallLine(), kApply, kWrite, "Set Variable\tNATIVE_ERROR\tABORT", InstallLine()},
       {"install_files.1 = a.txt", "install_files.2 = missing.txt"},
       {},
       [](const CaseRun& s) { fs::create_directories(s.Redirect() + "/in the way"); },
       "ERROR|",
       "Ident.Cache/",
       16,
       // The answer came before the point of no return: the later failure still rolls back.
       "<NATIVE ROLLBACK>",
       [](const CaseRun& s) { EXPECT_FALSE(fs::exists(s.Target() + "/a.txt")); }},
  };
}

// Each case gets its own bundle and target, so nothing on disk carries over from one case to the
// next.
TEST(ApplyChangesEnds, EachEndSaysWhatHolds) {
  for (const EndCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    // Every case's lines use $TARGETDIR$, so it is set first from the TARGET argument.
    std::vector<std::string> script = {"Set Variable\tTARGETDIR\t$TARGET$"};
    script.insert(script.end(), c.lines.begin(), c.lines.end());
    CaseRun setup(script, c.conf);
    if (c.before) c.before(setup);
    // /s makes the run silent; TARGET and OUT feed the $TARGET$ and $OUT$ variables the lines use.
    std::vector<std::string> arguments = {"/s", "TARGET=" + setup.Target(), "OUT=" + setup.Out()};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());

    const auto run = setup.bundle.Start(arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    const std::string written = setup.Written();
    // A prefix compare over the length of c.written, so an expected "" matches any text, including
    // the empty text of a run that never wrote.
    EXPECT_EQ(written.substr(0, std::string(c.written).size()), c.written) << written;
    // An empty lastError is a substring of every text, so such cases do not check LASTERROR.
    EXPECT_THAT(written, HasSubstr(c.lastError));
    const auto trace = setup.bundle.TraceLines();
    // The trace line may appear anywhere in the trace; the full trace is printed when none holds
    // it.
    EXPECT_TRUE(std::any_of(trace.begin(), trace.end(), [&](const std::string& line) {
      return line.find(c.traceLine) != std::string::npos;
    })) << ::testing::PrintToString(trace);
    if (c.after) c.after(setup);
  }
}

}  // namespace
