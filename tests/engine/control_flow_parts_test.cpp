/*
 * Tests two low-level parts of the control flow without the full interpreter. One is the scan
 * pacer, which calls its pump callback at a fixed line interval. The other is block bookkeeping
 * over unbalanced scripts. The fixture turns TAB-separated lines into script and parameter lists,
 * then fetches and dispatches the lines itself, recording each line index it reaches. Variables
 * and engine globals are process-wide, so they are cleared after each test and the globals again
 * before each case.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "engine/control_flow/control_flow.h"
#include "engine/control_flow/scan_pacer.h"
#include "engine/engine_globals.h"
#include "engine/interpreter/command_table.h"
#include "engine/interpreter/script_run.h"
#include "engine/variables/variable_store.h"

namespace {

using ::testing::ElementsAreArray;

// 312 counts pass without a pump and the 313th makes one; a further 313 counts make exactly one
// more, so the count starts over after each pump.
TEST(ControlFlowScanPacer, PumpsOnceEvery313Lines) {
  int pumps = 0;
  engine::ScanPacer pacer([&pumps] { ++pumps; });
  for (int line = 1; line <= 312; ++line) pacer.CountLine();
  EXPECT_EQ(pumps, 0);
  pacer.CountLine();
  EXPECT_EQ(pumps, 1);
  for (int line = 0; line < 313; ++line) pacer.CountLine();
  EXPECT_EQ(pumps, 2);
}

// Drives the control flow over script lists that the script checker would refuse (unbalanced
// blocks and loops), with the interpreter's fetch and dispatch but without its preamble.
class ControlFlowUnbalancedScript : public ::testing::Test {
 protected:
  ~ControlFlowUnbalancedScript() override {
    engine::ClearVariables();
    engine::ResetGlobals();
  }

  // Lines as command TAB field ...; answers the indices of the lines that ran.
  std::vector<size_t> Run(const std::vector<std::string>& lines) {
    std::vector<std::string> store;
    for (size_t i = 0; i < lines.size(); ++i) {
      std::istringstream parts(lines[i]);
      std::string part;
      std::getline(parts, part, '\t');
      script_.commands.push_back(part);
      script_.keys.push_back("K" + std::to_string(i));
      script_.commentFlags.push_back("");
      store.push_back(script_.keys.back());
      while (std::getline(parts, part, '\t')) store.push_back(part);
      // Include levels are a global list with one entry per line; every line gets "0*0", the same
      // level.
      engine::Globals().database.includeLevels.push_back("0*0");
    }
    store.push_back("K-end");  // a field read past the last line finds a key, as in a database
    parameters_.emplace_back(store);
    run_.emplace(script_, parameters_);
    engine::ScriptRun& run = *run_;
    std::vector<size_t> ran;
    // The cap of 100 recorded lines stops a control flow that would cycle, alongside the end of
    // the script and an ended loop.
    while (run.programCounter < run.LineCount() && !run.LoopEnded() && ran.size() < 100) {
      engine::FetchNextLine(run);
      if (!run.lineFetched || run.IsCommentedOut(run.CurrentLine())) continue;
      run.command = run.CommandAt(run.CurrentLine());
      const auto* entry = engine::CommandTable::Instance().Find(run.command);
      ran.push_back(run.CurrentLine());
      // Lines with no table entry, or marked for it, go through block bookkeeping first; when it
      // returns true it has taken the line and the handler is not called.
      if ((entry == nullptr || entry->afterBlockBookkeeping) && engine::BlockBookkeeping(run))
        continue;
      if (entry != nullptr && entry->handler) entry->handler(run);
    }
    return ran;
  }

  engine::ScriptLists script_;
  engine::ParameterLists parameters_;
  std::optional<engine::ScriptRun> run_;
};

// Each case also expects the program counter at the line count: the scan looked for a closing
// line, found none and left the run at its end.
TEST_F(ControlFlowUnbalancedScript, AScanRunningOffTheEndEndsTheRunNormally) {
  const std::string fails = "If\tUNDEFINED\t0\t1\tFALSE";
  const std::string holds = "If\tUNDEFINED\t5\t\tTRUE";
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<size_t> ran;
  };
  const Case cases[] = {
      {"failed If without End", {fails, "Comment", "Comment"}, {0}},
      {"failed If whose Else is the last line", {fails, "Comment", "Else"}, {0}},
      {"taken branch running into Else If without End", {holds, "Comment", "Else If"}, {0, 1, 2}},
      {"Break without Wend", {"While\tUNDEFINED\t5\t\tTRUE", "Break", "Comment"}, {0, 1}},
      {"Next without For Each", {"Comment", "Next", "Comment"}, {0, 1}},
      {"Wizard Loop without End",
       {"Wizard Loop", "Display Dialog\tpage\t\tTRUE\t\t\t", "Comment"},
       {0, 1}},
  };
  // Run appends to the lists and to the global include levels, so each case starts again from
  // empty ones.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    script_ = {};
    parameters_.clear();
    run_.reset();
    engine::ResetGlobals();
    EXPECT_THAT(Run(c.lines), ElementsAreArray(c.ran));
    EXPECT_EQ(run_->programCounter, c.lines.size());
  }
}

}  // namespace
