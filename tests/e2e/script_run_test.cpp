#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/setup_bundle.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAreArray;

// Colours through If / Else If / Else inside a For Each, a counter by Mathematics, a While loop
// left by Break, and every result written to a file in the folder the command line names.
const std::vector<std::string> kComputingScript = {
    "Set Variable\tCOUNT\t0",
    "Set Variable\tCOLOURS\tred,green,blue",
    "For Each\tCOLOUR\t,\t$COLOURS$",
    "If\tCOLOUR\t0\tred\tFALSE",
    "Write to Text File\t$OUTDIR$result.txt\tfirst $COLOUR$\tFALSE",
    "Else If\tCOLOUR\t0\tgreen\tFALSE",
    "Write to Text File\t$OUTDIR$result.txt\tthen $COLOUR$\tFALSE",
    "Else",
    "Write to Text File\t$OUTDIR$result.txt\tlast $COLOUR$\tFALSE",
    "End",
    "Mathematics\t$COUNT$\t1\t0\tCOUNT",
    "Next",
    "Set Variable\tN\t0",
    "While\tN\t0\t10\tTRUE",
    "Mathematics\t$N$\t1\t0\tN",
    "If\tN\t0\t4\tFALSE",
    "Break",
    "End",
    "Wend",
    "Write to Text File\t$OUTDIR$result.txt\tcount $COUNT$, n $N$\tFALSE",
    "Write to Text File\t$OUTDIR$result.txt\tthe top\tTRUE",
    "Terminate with Exit Code\t$CODE$",
    "Write to Text File\t$OUTDIR$result.txt\tnever\tFALSE",
};

TEST(ScriptRun, BranchesLoopsAndValuesEndInAFileAndTheExitCode) {
  e2e::SetupBundle bundle(kComputingScript);
  bundle.Build();
  const std::string outdir = bundle.Root() + "/output";
  fs::create_directories(outdir);
  auto run = bundle.Start({"/s", "OUTDIR=" + outdir + "/", "CODE=23"});
  EXPECT_EQ(run.exitCode, 23) << run.output << ::testing::PrintToString(bundle.TraceLines());
  EXPECT_EQ(testing_support::ReadTextFile(outdir + "/result.txt"),
            "the top\nfirst red\nthen green\nlast blue\ncount 3, n 4\n");
  // "Terminate with Exit Code" ends the script the normal way.
  EXPECT_THAT(bundle.TraceLines(), ElementsAreArray(e2e::FullRunTrace()));
  EXPECT_TRUE(run.output.empty()) << run.output;
}

// name:value holds against the script in every run; name=value only in a silent one.
TEST(ScriptRun, CommandLineValuesTheScriptCannotChange) {
  struct Case {
    std::vector<std::string> args;
    std::string written;
  };
  const Case cases[] = {
      {{"/s", "FIXED:kept"}, "kept"},
      {{"FIXED:kept"}, "kept"},
      {{"/s", "FIXED=given"}, "given"},
      {{"FIXED=given"}, "script"},
  };
  e2e::SetupBundle bundle(
      {"Set Variable\tFIXED\tscript", "Write to Text File\t$OUTDIR$fixed.txt\t$FIXED$\tFALSE"});
  bundle.Build();
  const std::string outdir = bundle.Root() + "/output/";
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    fs::remove_all(outdir);
    fs::create_directories(outdir);
    std::vector<std::string> args = c.args;
    args.push_back("OUTDIR=" + outdir);
    auto run = bundle.Start(args);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(testing_support::ReadTextFile(outdir + "fixed.txt"), c.written + "\n");
  }
}

}  // namespace

namespace {

// A script the check refuses: not even its first line runs, and the run says why and where.
TEST(ScriptRun, AScriptThatFailsTheCheckRunsNoLine) {
  e2e::SetupBundle bundle({
      "Write to Text File\t$OUTDIR$ran.txt\tfirst line ran\tFALSE",
      "Label\tDone",
      "Label\tdone",
  });
  bundle.Build();
  const std::string outdir = bundle.Root() + "/output";
  fs::create_directories(outdir);
  auto run = bundle.Start({"/s", "OUTDIR=" + outdir + "/"});
  EXPECT_EQ(run.exitCode, 11) << run.output;
  EXPECT_FALSE(fs::exists(outdir + "/ran.txt"));
  const auto trace = bundle.TraceLines();
  EXPECT_THAT(trace, ::testing::Contains("    The script check failed: LABEL re-defined: done "
                                         "(Source File: script, Line Number: 3)"));
  EXPECT_THAT(trace, ::testing::Not(::testing::Contains("    <pelk>")));
}

}  // namespace
