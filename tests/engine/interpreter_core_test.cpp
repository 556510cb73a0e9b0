/*
 * Tests a whole interpreter run through ScriptHarness. It covers the order of the trace sections,
 * a failed script check ending with code 11, which lines are skipped, and the predefined
 * variables. It also covers command-line precedence, the single-instance lock, and the override
 * and engine cache folders. Script lines are a command and its arguments separated by tabs.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

#include "engine/hosts/script_checker.h"
#include "engine/script_harness.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;
using testing_support::ScriptHarness;

// Sets NAME to TRUE when the line runs.
std::string Mark(const std::string& name) { return "Evaluate Expression\t\"1\" = \"1\"\t" + name; }

TEST(InterpreterCore, NormalRunWritesTheEngineTagsInOrder) {
  ScriptHarness h;
  EXPECT_EQ(h.Run({Mark("RAN")}), 0);
  EXPECT_EQ(h.Var("RAN"), "TRUE");
  // Sections open and close in this order: Variables, CompileScript, BootStrap, the script body,
  // and ExitScript.
  EXPECT_THAT(h.Trace(),
              ElementsAre("    <Variables>", "    </Variables>", "    <CompileScript>",
                          "    </CompileScript>", "    <BootStrap>", "    </BootStrap>",
                          "    <pelk>", "    </pelk>", "    <ExitScript>", "    </ExitScript>"));
}

TEST(InterpreterCore, AFailedScriptCheckEndsWithExitCode11BeforeAnyLineRuns) {
  // The checker rejects the script with a message. The run ends with 11 before the bootstrap, and
  // the trace ends with the message, the source file and the line number.
  class RejectsLineTwo : public engine::ScriptChecker {
   public:
    std::int32_t CompileScript(const engine::ScriptLists&, const engine::ParameterLists&,
                               const engine::PreparedLines&, std::string& message) override {
      message = "line two is wrong";
      return 1;
    }
  } checker;
  // The checker is installed only for this scope.
  engine::ScopedScriptChecker installed(checker);
  ScriptHarness h;
  EXPECT_EQ(h.Run({Mark("RAN"), "Wend"}), 11);
  EXPECT_FALSE(h.Exists("RAN"));
  EXPECT_THAT(h.Trace(),
              ElementsAre("    <Variables>", "    </Variables>", "    <CompileScript>",
                          "    The script check failed: line two is wrong (Source File: script, "
                          "Line Number: 2)"));
}

TEST(InterpreterCore, CommentedIgnoredAndMisspelledLinesNeverRun) {
  ScriptHarness h;
  // Lines starting with //, Ignore lines and command names in the wrong case never run; the final
  // commented mark shows a trailing comment is skipped too.
  h.Run({"//" + Mark("COMMENTED"), "Ignore\tx", "evaluate expression\t\"1\" = \"1\"\tLOWER",
         Mark("RAN"), "//" + Mark("LAST_COMMENTED")});
  EXPECT_FALSE(h.Exists("COMMENTED"));
  EXPECT_FALSE(h.Exists("LOWER"));
  EXPECT_FALSE(h.Exists("LAST_COMMENTED"));
  EXPECT_EQ(h.Var("RAN"), "TRUE");
}

TEST(InterpreterCore, PredefinedVariablesDescribeTheRun) {
  ScriptHarness h;
  h.Conf({"company = Example Ltd", "version = 2.5"});
  // An empty script still sets every predefined variable. SETUPPATH keeps its text unexpanded.
  h.Run({});
  EXPECT_EQ(h.Var("TITLE"), "Harness Setup");
  EXPECT_EQ(h.Var("COMPANY"), "Example Ltd");
  EXPECT_EQ(h.Var("VERSION"), "2.5");
  EXPECT_EQ(h.Var("SILENT"), "TRUE");
  EXPECT_EQ(h.Var("SUPPORTDIR"), h.SupportFolder());
  EXPECT_EQ(h.Var("TEMPDIR"), h.TempFolder());
  EXPECT_EQ(h.Var("PLATFORM"), "MACOS");
  EXPECT_EQ(h.Var("NATIVE_ENGINE"), "TRUE");
  EXPECT_EQ(h.Var("SETUPPATH"), "$EXEDIR$");
  EXPECT_EQ(h.Var("NEWLINE"), "\n");
  EXPECT_EQ(h.Var("PELK_thMax"), "100");
  EXPECT_EQ(h.Var("ABORT"), "FALSE");
  EXPECT_EQ(h.Var("LANGUAGE"), "");
}

TEST(InterpreterCore, CommandLineValuesWinOverEverything) {
  ScriptHarness h;
  h.Override("title", "From Command Line").Assign("COMPANY", "Assigned");
  // Both lines write FALSE, yet the command-line title and, in a silent run, the assigned COMPANY
  // keep their values.
  h.Run(
      {"Evaluate Expression\t\"1\" = \"2\"\tTITLE", "Evaluate Expression\t\"1\" = \"2\"\tCOMPANY"});
  EXPECT_EQ(h.Var("TITLE"), "From Command Line");
  EXPECT_EQ(h.Var("COMPANY"), "Assigned");  // silent run: name=value is protected too

  ScriptHarness loud;
  // In a run that is not silent, the assigned value is not protected, so the expression's FALSE
  // replaces it.
  loud.Silent(false).Assign("COMPANY", "Assigned");
  loud.Run({"Evaluate Expression\t\"1\" = \"2\"\tCOMPANY"});
  EXPECT_EQ(loud.Var("COMPANY"), "FALSE");
}

class SingleInstance : public ::testing::Test {
 protected:
  // Turns on the single-instance setting; LockPath is the lock file the run uses in the harness
  // temp folder.
  void SetUp() override { h.Conf({"compiler.SINGLEINSTANCE = true"}); }
  std::string LockPath() const { return h.TempFolder() + "{HARNESS}.zelt"; }
  ScriptHarness h;
};

TEST_F(SingleInstance, ARunHoldingTheLockStopsASecondRunAfterTheBootstrap) {
  // An exclusive flock stands in for a second running setup. The run exits 13 after the bootstrap
  // without reaching the script body, and leaves the lock file in place.
  int fd = ::open(LockPath().c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  EXPECT_EQ(h.Run({Mark("RAN")}), 13);
  EXPECT_FALSE(h.Exists("RAN"));
  EXPECT_THAT(h.Trace(), Contains("    </BootStrap>"));
  EXPECT_THAT(h.Trace(), Contains("    Another instance of the setup is running"));
  EXPECT_THAT(h.Trace(), Not(Contains("    <pelk>")));
  EXPECT_TRUE(std::filesystem::exists(LockPath()));
  ::close(fd);
}

TEST_F(SingleInstance, AStaleLockFileIsTakenOverAndRemovedAtTheEnd) {
  // A lock file on which no lock is held is taken over; the run completes and deletes it.
  testing_support::WriteTextFile(LockPath(), "");
  EXPECT_EQ(h.Run({Mark("RAN")}), 0);
  EXPECT_EQ(h.Var("RAN"), "TRUE");
  EXPECT_FALSE(std::filesystem::exists(LockPath()));
}

TEST(InterpreterCore, AnOverrideCacheThatCannotBeCreatedIsEmptied) {
  ScriptHarness h;
  // A regular file where the cache path needs a folder makes the override cache impossible to
  // create, so OVERRIDECACHE is emptied and the run continues.
  testing_support::WriteTextFile(h.Path("a-file"), "");
  h.Silent(false).Assign("OVERRIDECACHE", h.Path("a-file/cache"));
  h.Run({Mark("RAN")});
  EXPECT_EQ(h.Var("OVERRIDECACHE"), "");
  EXPECT_EQ(h.Var("RAN"), "TRUE");
}

TEST(InterpreterCore, AnOverrideCacheIsProbedAndNamesTheEngineCache) {
  ScriptHarness h;
  std::string cache = h.Path("cache/root");
  h.Silent(false).Assign("OVERRIDECACHE", cache);
  h.Run({Mark("RAN")});
  // The override gains a trailing slash. The engine cache is the {HARNESS} folder inside it, and
  // the uninstall link points to Harness.app in that folder.
  EXPECT_EQ(h.Var("OVERRIDECACHE"), cache + "/");
  EXPECT_EQ(h.Var("ENGINECACHE"), cache + "/{HARNESS}/");
  EXPECT_EQ(h.Var("UNINSTALLLINK"), cache + "/{HARNESS}/Harness.app");
  // The folders were only created to probe the path.
  EXPECT_FALSE(std::filesystem::exists(h.Path("cache")));
}

TEST(InterpreterCore, TheEngineCacheOfAHarnessRunStaysInItsOwnFolder) {
  ScriptHarness h;
  // A persisted variable makes the end of the run renew an existing state file; without one it
  // writes nothing and makes no folder for it either.
  h.Run({"Set Variable\tKEPT$PELK$PELK$TRUE\tx"});
  const std::string root = h.Path("");
  // rfind with position 0 is a prefix test: the engine cache must lie under the harness's own
  // folder.
  EXPECT_EQ(h.Var("ENGINECACHE").rfind(root, 0), 0u) << h.Var("ENGINECACHE");
  EXPECT_FALSE(std::filesystem::exists(h.Var("ENGINECACHE")));
}

TEST(InterpreterCore, AWrongTruthValueEndsTheScriptWithExitCode11) {
  ScriptHarness h;
  // A malformed expression writes ERROR into SILENT; the next line's preamble cannot read it.
  EXPECT_EQ(h.Run({"Evaluate Expression\t\"1\" =\tSILENT", Mark("NEVER")}), 11);
  EXPECT_FALSE(h.Exists("NEVER"));
  // The body never closes, because the run ends at the line after the failed expression.
  EXPECT_THAT(h.Trace(), Not(Contains("    </pelk>")));
}

}  // namespace
