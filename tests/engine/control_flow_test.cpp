/*
 * Checks the interpreter's control flow as scripts see it: If and Else If chains, the condition
 * operators, the loop kinds with Break and Continue, For Each splitting, labels, exit codes, and
 * misused or unclosed blocks. Each script's Log lines append words to TRAIL, so Trail() shows
 * which lines ran and in which order. Table-driven tests call Fresh() for each row, because a
 * harness would otherwise keep the previous row's variables and trail.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/control_flow/scan_pacer.h"
#include "engine/control_flow_fixture.h"

namespace control_flow_testing {
namespace {

using ControlFlowIfBlocks = ControlFlowTest;

// Trace for A=c, B=1: the first If fails, so the scan skips the nested If, Else and End (that Else
// belongs to the nested If) and stops at the first Else If, which fails as c holds no b. It skips
// the second nested block, reaches the Else If for c, logs 3, then skips Else through End, giving
// "3 z".
TEST_F(ControlFlowIfBlocks, ExactlyOneBranchOfAnElseIfChainRuns) {
  struct Case {
    std::string a, b, trail;
  };
  // Branch conditions overlap ("ab" contains a and b), so a second branch that runs shows.
  const Case cases[] = {
      {"a", "1", "ab a z"}, {"ab", "0", "aB a z"}, {"bc", "0", "2 z"},
      {"b", "1", "2b 2 z"}, {"c", "1", "3 z"},     {"d", "1", "other z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("A=" + c.a + " B=" + c.b);
    Fresh();
    H().Assign("A", c.a).Assign("B", c.b);
    RunScript({
        Condition("If", "A", "1", "a"),
        Condition("If", "B", "0", "1"),
        Log("ab"),
        "Else",
        Log("aB"),
        "End",
        Log("a"),
        Condition("Else If", "$A$", "1", "b"),
        "//Else",  // not a stop for the scan
        Condition("If", "B", "0", "1"),
        Log("2b"),
        "End",
        Log("2"),
        Condition("Else If", "A", "1", "c"),
        Log("3"),
        "Else",
        Log("other"),
        "End",
        Log("z"),
    });
    EXPECT_EQ(Trail(), c.trail);
  }
}

// The outer If fails because A is 0, not 1. The scan must count the nested If and the Wizard Loop
// with their End lines; otherwise the first End would be taken as the outer block's end and the
// scan would stop there instead of at Else If.
TEST_F(ControlFlowIfBlocks, NestedIfAndWizardLoopInsideASkippedBranchAreCounted) {
  H().Assign("A", "0");
  RunScript({
      Condition("If", "A", "0", "1"),
      Condition("If", "A", "0", "0"),
      Log("inner"),
      "End",
      "Wizard Loop",
      "End",
      Log("outer"),
      Condition("Else If", "A", "0", "0"),
      Log("elseif"),
      "End",
      Log("z"),
  });
  EXPECT_EQ(Trail(), "elseif z");
}

TEST_F(ControlFlowIfBlocks, OperatorsCompareAsTheLineSays) {
  struct Case {
    std::string variable, x, op, value, notField;
    bool holds;
  };
  // As these rows use them: 0 is equal, 4 is equal ignoring case, 1 is contains, 3 is contains
  // ignoring case, 2 is greater than, 6 is a greater version of up to four numeric parts, and 5 is
  // a defined variable. NOT takes a truth value and flips the result.
  const Case cases[] = {
      {"X", "10", "2", "9", "FALSE", true},    // both integers: numbers
      {"X", "10a", "2", "9", "FALSE", false},  // texts: "1" < "9"
      {"X", "10", "2", "9a", "FALSE", false},
      {"X", "007", "0", "7", "FALSE", true},
      {"X", "007", "3", "7", "FALSE", true},  // integers: every code but 2 and 6 means equal
      {"X", "abc", "0", "ABC", "FALSE", false},
      {"X", "abc", "4", "ABC", "FALSE", true},
      {"X", "Hello", "1", "ELL", "FALSE", false},
      {"X", "Hello", "3", "ELL", "FALSE", true},
      {"X", "1.10", "6", "1.9", "FALSE", true},
      {"X", "1", "6", "1.0.0.0", "FALSE", false},
      {"X", "2", "6", "1.9.9.9", "FALSE", true},
      {"X", "1.2.3.4.9", "6", "1.2.3.4", "FALSE", false},  // parts after the fourth ignored
      {"X", "", "5", "", "FALSE", true},
      {"NOT_DEFINED", "", "5", "", "TRUE", true},
      {"$X$", "", "5", "", "FALSE", false},  // operator 5 takes the bare name
      {"$X$", "abc", "0", "abc", "FALSE", true},
      {"X", "abc", "0", "$X$", "0", true},  // the value is expanded; NOT as a number
      {"X", "abc", "0", "abc", "true", false},
      {"X", "abc", "7", "abc", "FALSE", false},  // unknown operator: false
      {"X", "abc", "7", "abc", "TRUE", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variable + " " + c.x + " op " + c.op + " " + c.value + " NOT " + c.notField);
    Fresh();
    H().Assign("X", c.x);
    // A row that picked neither branch or both shows in the trail, and every row must still end
    // with exit code 0.
    EXPECT_EQ(RunScript({Condition("If", c.variable, c.op, c.value, c.notField), Log("yes"), "Else",
                         Log("no"), "End"}),
              0);
    EXPECT_EQ(Trail(), c.holds ? "yes" : "no");
  }
}

using ControlFlowLoops = ControlFlowTest;

// Trace of the While row: N grows by one i per pass, and the loop runs while N is not iiiii. The
// passes with i and iii log; the pass with ii continues back to While, and the pass with iiii
// breaks out past Wend, giving "wi wiii z".
TEST_F(ControlFlowLoops, EachLoopKindHonoursBreakAndContinue) {
  struct Case {
    const char* what;
    std::vector<std::string> script;
    std::string trail;
  };
  const Case cases[] = {
      {"While",
       {Set("N", ""), Condition("While", "N", "0", "iiiii", "TRUE"), Set("N", "$N$i"),
        Condition("If", "N", "0", "ii"), "Continue", "End", Condition("If", "N", "0", "iiii"),
        "Break", "End", Log("w$N$"), "Wend", Log("z")},
       "wi wiii z"},
      {"While whose condition fails at once skips nested loops",
       {Condition("While", "X", "0", "never"), "Repeat", Log("r"),
        Condition("Until", "X", "0", "X"), Condition("While", "X", "0", "X"), "Wend", Log("w"),
        "Wend", Log("z")},
       "z"},
      {"Repeat",
       {Set("N", ""), "Repeat", Set("N", "$N$i"), Condition("If", "N", "0", "ii"), "Continue",
        "End", Log("r$N$"), Condition("If", "N", "0", "iiii"), "Break", "End",
        Condition("Until", "N", "0", "iiiiii"), Log("z")},
       "ri riii riiii z"},
      {"Repeat until",
       {Set("N", ""), "Repeat", Set("N", "$N$i"), Log("r$N$"), Condition("Until", "N", "0", "iii"),
        Log("z")},
       "ri rii riii z"},
      {"nested For Each with Continue",
       {Line({"For Each", "A", ",", "1,2"}), Line({"For Each", "$B$", ",", "x,y,w"}),
        Condition("If", "B", "0", "y"), "Continue", "End", Log("$A$$B$"), "Next", "Next", Log("z")},
       "1x 1w 2x 2w z"},
      {"Break of a For Each inside a While",
       {Set("N", ""), Condition("While", "N", "0", "ii", "TRUE"), Set("N", "$N$i"),
        Line({"For Each", "V", ",", "a,b,c"}), Condition("If", "V", "0", "b"), "Break", "End",
        Log("$N$$V$"), "Next", Log("after$N$"), "Wend", Log("z")},
       "ia afteri iia afterii z"},
      {"Continue many times leaves no extra loop entries",
       {Line({"For Each", "V", ",", "a,b"}), Set("N", ""),
        Condition("While", "N", "0", "iiii", "TRUE"), Set("N", "$N$i"), "Continue", "Wend",
        Log("$V$"), "Break", "Next", Log("z")},
       "a z"},
      {"commented-out loop lines take no part",
       {Line({"For Each", "V", ",", "a,b"}), "//Next", "//While", Log("$V$"), "Next", Log("z")},
       "a b z"},
  };
  // The "Continue many times" row returns to While four times within one For Each pass; the final
  // Break must then leave the For Each, which it does only if no Continue left an extra loop entry
  // behind.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    EXPECT_EQ(RunScript(c.script), 0);
    EXPECT_EQ(Trail(), c.trail);
    EXPECT_FALSE(H().Exists("V"));  // a For Each variable is gone after its loop
    EXPECT_FALSE(H().Exists("B"));
  }
}

// The separator and the list are both expanded before splitting, so $SEP$ splits at ";" and $LIST$
// yields p and q. A separator is matched whole, which leaves "c:" from "::::c:".
TEST_F(ControlFlowLoops, ForEachSplitsTheListAtItsSeparator) {
  struct Case {
    std::string separator, list, trail;
  };
  const Case cases[] = {
      {",", "a,b,c", "[a] [b] [c] z"},
      {",", ",,a,,b,,", "[a] [b] z"},  // doubled separators give no empty items
      {"::", "a::b::::c:", "[a] [b] [c:] z"},
      {"$SEP$", "x;y", "[x] [y] z"},
      {"$NEWLINE$", "l1$NEWLINE$l2", "[l1] [l2] z"},
      {"", "a,b", "[a,b] z"},  // an empty separator: one pass with the whole list
      {",", "", "z"},
      {",", "$LIST$", "[p] [q] z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("separator \"" + c.separator + "\" list \"" + c.list + "\"");
    Fresh();
    H().Assign("SEP", ";").Assign("LIST", "p,q");
    EXPECT_EQ(
        RunScript({Line({"For Each", "V", c.separator, c.list}), Log("[$V$]"), "Next", Log("z")}),
        0);
    EXPECT_EQ(Trail(), c.trail);
    EXPECT_FALSE(H().Exists("V"));
  }
}

using ControlFlowLabels = ControlFlowTest;

// Label names match without regard to case (GoTo TOP finds top, done finds Done). N reaches iii
// after two backward jumps, then the forward jump leaves the If and skips "never".
TEST_F(ControlFlowLabels, GoToJumpsBackwardAndForward) {
  RunScript({Set("N", ""), Line({"Label", "top"}), Set("N", "$N$i"), Log("n$N$"),
             Condition("If", "N", "0", "iii"), Line({"GoTo Label", "done"}), "End",
             Line({"GoTo Label", "TOP"}), Log("never"), Line({"Label", "Done"}), Log("z")});
  EXPECT_EQ(Trail(), "ni nii niii z");
}

// The jump lands in the taken branch without testing the If. Reaching Else then counts as the end
// of that branch, so the run skips to End and "else" is never logged.
TEST_F(ControlFlowLabels, GoToIntoABlockRunsTheLinesAfterTheLabel) {
  H().Assign("X", "0");
  RunScript({Line({"GoTo Label", "inside"}), Condition("If", "X", "0", "1"), Log("no"),
             Line({"Label", "inside"}), Log("yes"), "Else", Log("else"), "End", Log("z")});
  EXPECT_EQ(Trail(), "yes z");
}

using ControlFlowTermination = ControlFlowTest;

// The code field is expanded and must be a whole integer with an optional sign: text or a trailing
// blank gives 0, and values beyond int are clamped to its limits. In every row "b" never runs, yet
// the trace ends as a normal exit.
TEST_F(ControlFlowTermination, TheScriptEndsWithTheCodeItAsksFor) {
  struct Case {
    std::string line;
    int exitCode;
  };
  const Case cases[] = {
      {Line({"Terminate with Exit Code", "$CODE$"}), 42},
      {Line({"Terminate with Exit Code", "seven"}), 0},
      {Line({"Terminate with Exit Code", "-3"}), -3},
      // Too big for an int: the nearest one, which the process ends with as 255.
      {Line({"Terminate with Exit Code", "99999999999"}), std::numeric_limits<int>::max()},
      {Line({"Terminate with Exit Code", "-99999999999999999999999"}),
       std::numeric_limits<int>::min()},
      {Line({"Terminate with Exit Code", "+7"}), 7},
      {Line({"Terminate with Exit Code", "7 "}), 0},
      {"Terminate Install", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Fresh();
    H().Assign("CODE", "42");
    EXPECT_EQ(RunScript({Log("a"), Condition("If", "CODE", "0", "42"), c.line, "End", Log("b")}),
              c.exitCode);
    EXPECT_EQ(Trail(), "a");
    EXPECT_EQ(H().Trace().back(), "    </ExitScript>");  // the normal end of the run
  }
}

// Each misuse ends the run with exit code 11, the code of a script error, before the appended Log
// line; the empty trail shows that "after" never ran.
TEST_F(ControlFlowTermination, MisusedControlLinesEndTheScriptWithAnError) {
  struct Case {
    const char* what;
    std::vector<std::string> script;
  };
  const Case cases[] = {
      {"Break outside a loop", {"Break"}},
      {"Continue outside a loop", {Condition("If", "X", "0", "1"), "Continue", "End"}},
      {"GoTo a missing label", {Line({"GoTo Label", "nowhere"})}},
      {"NOT is no truth value", {Condition("If", "X", "0", "1", "maybe"), "End"}},
      {"version part before a dot", {Condition("If", "X", "6", "a.1"), "End"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    H().Assign("X", "1");
    std::vector<std::string> script = c.script;
    script.push_back(Log("after"));
    EXPECT_EQ(RunScript(script), 11);
    EXPECT_EQ(Trail(), "");
  }
}

// Blocks and loops that the script checker would refuse: a scan that runs off the end of the
// script ends the run normally.
TEST_F(ControlFlowTermination, AScanRunningOffTheEndEndsTheRunNormally) {
  // Operator 0 against an undefined variable fails, while operator 5 with NOT TRUE holds for one,
  // so these two lines force each branch.
  const std::string fails = Condition("If", "UNDEFINED", "0", "1");
  const std::string holds = Condition("If", "UNDEFINED", "5", "", "TRUE");
  struct Case {
    const char* what;
    std::vector<std::string> script;
    std::string trail;
  };
  const Case cases[] = {
      {"failed If without End", {fails, Log("a"), Log("b")}, ""},
      {"failed If whose Else is the last line", {fails, Log("a"), "Else"}, ""},
      {"taken branch running into Else If without End", {holds, Log("a"), "Else If"}, "a"},
      {"Break without Wend",
       {Condition("While", "UNDEFINED", "5", "", "TRUE"), "Break", Log("a")},
       ""},
      {"Next without For Each", {Log("a"), "Next", Log("b")}, "a"},
      {"Wizard Loop without End",
       {"Wizard Loop", "Display Dialog\tpage\t\tTRUE\t\t\t", Log("a")},
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    EXPECT_EQ(RunScript(c.script), 0);
    EXPECT_EQ(Trail(), c.trail);
    EXPECT_EQ(H().Trace().back(), "    </ExitScript>");
  }
}

// The pacer pumps on the 313th counted line and again 313 lines later.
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

}  // namespace
}  // namespace control_flow_testing
