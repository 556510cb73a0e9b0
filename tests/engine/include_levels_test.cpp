/*
 * Tests how include levels from the setup database drive a run. Each script line has one entry,
 * "name*depth". The name before the star is the variable that receives the include's result; "*1"
 * writes none. The depth is the include nesting, 0 at the top level. The fixture's Fresh, H and
 * RunScript reset the harness, seed variables and levels, and run lines; Trail returns what Log
 * lines wrote. LoadIncludeLevels parses the entries into run.include.depths and rejects a damaged
 * entry with a RuntimeError that names the first bad line.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/control_flow/control_flow.h"
#include "engine/control_flow_fixture.h"
#include "engine/engine_globals.h"
#include "engine/interpreter/script_run.h"
#include "utils/errors.h"

namespace control_flow_testing {
namespace {

using IncludeLevels = ControlFlowTest;

// The fixture's first line (TRAIL's definition) is at the top level.
std::vector<std::string> WithFirstLine(std::vector<std::string> levels) {
  // Keeps each case's levels aligned with its own script lines, which follow the fixture's first
  // line.
  levels.insert(levels.begin(), "0*0");
  return levels;
}

TEST_F(IncludeLevels, ReturnSkipsTheRestOfTheIncludeAndWritesItsResult) {
  struct Case {
    const char* what;
    std::vector<std::string> levels;
    std::string trail, result;
    bool resultExists;
  };
  // The five levels belong to main, inc, Return, skipped and z. In the first case, Return at depth
  // 1 skips "skipped" and resumes at z, the next depth-0 line, writing done-7 into RES. In the
  // last case the include runs to the script's end, so z is never reached.
  const Case cases[] = {
      {"include with a result variable",
       {"0*0", "RES*1", "RES*1", "RES*1", "0*0"},
       "main inc z",
       "done-7",
       true},
      {"include without a result variable",
       {"0*0", "*1", "*1", "*1", "0*0"},
       "main inc z",
       "",
       false},
      {"depths written with leading zeros, short and long",
       {"0*0", "RES*01", "RES*0000000001", "RES*1", "0*00"},
       "main inc z",
       "done-7",
       true},
      {"Return at the top level does nothing",
       {"0*0", "0*0", "0*0", "0*0", "0*0"},
       "main inc skipped z",
       "",
       false},
      {"Return from an include at the end of the script",
       {"0*0", "RES*1", "RES*1", "RES*1", "RES*1"},
       "main inc",
       "done-7",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    // SEVEN makes the Return argument done-$SEVEN$ expand to done-7.
    H().Assign("SEVEN", "7").IncludeLevels(WithFirstLine(c.levels));
    EXPECT_EQ(
        RunScript({Log("main"), Log("inc"), Line({"Return from Include Script", "done-$SEVEN$"}),
                   Log("skipped"), Log("z")}),
        0);
    EXPECT_EQ(Trail(), c.trail);
    EXPECT_EQ(H().Exists("RES"), c.resultExists);
    EXPECT_EQ(H().Var("RES"), c.result);
  }
}

TEST_F(IncludeLevels, ADamagedEntryStopsTheRunBeforeTheFirstLine) {
  const struct {
    const char* entry;
    bool sound;
  } cases[] = {
      {"0*0", true},
      {"R*12", true},
      {"*007", true},
      {"0*2147483647", true},
      {"0", false},
      {"", false},
      {"0*", false},
      {"0*-1", false},
      {"0*+1", false},
      {"0*1 ", false},
      {"0* 1", false},
      {"0*1x", false},
      {"0*1*1", false},
      {"0*2147483648", false},
      {"0*99999999999", false},
  };
  // A sound entry has a star followed only by decimal digits, up to 2147483647. A missing star, an
  // empty or signed depth, spaces, trailing text, a second star or a larger value is damaged. A
  // damaged entry stops the run before its first line, so Trail stays empty.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    Fresh();
    H().IncludeLevels(WithFirstLine({c.entry}));
    const int code = RunScript({Log("a")});
    EXPECT_EQ(code == 0, c.sound);
    EXPECT_EQ(Trail(), c.sound ? "a" : "");
  }
}

// A long script's entries are read in slices on several threads: the depths are all there, and
// of several damaged entries the first in script order is the one named, whichever slice ends
// first.
TEST_F(IncludeLevels, ALongScriptsLevelsAreReadWholeAndTheFirstDamageIsNamed) {
  // Every line is a Comment, so only the loading of levels is exercised.
  constexpr size_t kLines = 750'000;  // three slices
  engine::ScriptLists lists;
  for (size_t line = 0; line < kLines; ++line) {
    lists.commands.push_back("Comment");
    lists.keys.push_back(std::to_string(line));
  }
  const engine::ParameterLists parameters;
  engine::ScriptRun run(lists, parameters);
  // The levels live in the engine's global database, shared beyond this test, so they are cleared
  // at the end.
  auto& levels = engine::Globals().database.includeLevels;
  // Depths cycle through 0 to 6, so a value read for the wrong line shows up.
  const auto depthOf = [](size_t line) { return std::to_string(line % 7); };
  const auto fill = [&](size_t count) {
    levels.clear();
    for (size_t line = 0; line < count; ++line) levels.push_back("0*" + depthOf(line));
  };
  fill(kLines);
  engine::LoadIncludeLevels(run);
  ASSERT_EQ(run.include.depths.size(), kLines);
  // Checks a spread of lines, plus the last one, instead of all 750,000.
  for (size_t line = 0; line < kLines; line += 99'991)
    EXPECT_EQ(run.include.depths[line], line % 7) << line;
  EXPECT_EQ(run.include.depths.back(), (kLines - 1) % 7);

  const struct {
    std::vector<size_t> damaged;
    size_t entries;
    const char* message;
  } cases[] = {
      {{700'000, 300'000, 600'000}, kLines, "include level \"0*x\" of script line 300001"},
      {{749'999}, kLines, "include level \"0*x\" of script line 750000"},
      {{}, 600'000, "include level \"\" of script line 600001"},
      {{700'000}, 600'000, "include level \"\" of script line 600001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    fill(c.entries);
    utils::TextList damaged;
    for (size_t line = 0; line < levels.size(); ++line) {
      const bool broken = std::find(c.damaged.begin(), c.damaged.end(), line) != c.damaged.end();
      damaged.push_back(broken ? "0*x" : "0*" + depthOf(line));
    }
    levels = std::move(damaged);
    try {
      engine::LoadIncludeLevels(run);
      ADD_FAILURE() << "no error";
    } catch (const utils::RuntimeError& e) {
      EXPECT_EQ(e.what(), "The setup database is damaged: " + std::string(c.message));
    }
  }
  levels.clear();
}

TEST_F(IncludeLevels, TheCallersLoopsAndBlocksComeBackAfterTheInclude) {
  // The caller is inside a For Each (whose rest of list holds quotes and commas) and an If
  // branch; the include leaves a Repeat loop and an If block open by returning early. Its own
  // first line includes a second include, so the depth goes 0, 2, 1, 0.
  const std::vector<std::string> caller = {Line({"For Each", "V", ";", "x;\"a, b\";z"}),
                                           Condition("If", "X", "0", "1"), Log("[$V$]")};
  const std::vector<std::string> innerInclude = {Log("inner")};
  const std::vector<std::string> include = {"Repeat",
                                            Line({"GoTo Label", "inc"}),
                                            Line({"Label", "inc"}),
                                            Condition("If", "X", "0", "1"),
                                            Line({"Return from Include Script", "r"}),
                                            "End",
                                            Condition("Until", "X", "0", "1")};
  const std::vector<std::string> callerAgain = {Condition("If", "V", "0", "\"a, b\""),
                                                "Break",
                                                "End",
                                                Condition("Else If", "X", "0", "1"),
                                                Log("wrong"),
                                                "End",
                                                "Next",
                                                Log("z")};
  std::vector<std::string> script, levels;
  auto add = [&](const std::vector<std::string>& lines, const std::string& level) {
    for (const auto& line : lines) {
      script.push_back(line);
      levels.push_back(level);
    }
  };
  // Each block's lines share one level: the caller at depth 0, the inner include at depth 2 with
  // result variable B, and the outer include at depth 1 with result variable A, which Return fills
  // with r.
  add(caller, "0*0");
  add(innerInclude, "B*2");
  add(include, "A*1");
  add(callerAgain, "0*0");
  // callerAgain's Else If and End close the If opened in caller; that branch was taken, so "wrong"
  // never logs. Break on the second item ends the For Each, so z is never an item and only the
  // last Log writes it.
  H().Assign("X", "1").IncludeLevels(WithFirstLine(levels));
  EXPECT_EQ(RunScript(script), 0);
  EXPECT_EQ(H().Var("A"), "r");
  EXPECT_EQ(Trail(), "[x] inner [\"a, b\"] inner z");
}

}  // namespace
}  // namespace control_flow_testing
