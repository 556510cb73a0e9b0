/*
 * Tests engine::ActionStates, a list of strings that takes whole runs of unset pairs at once and
 * reads each run back as "A" + index followed by "FALSE". The first test drives the list directly;
 * the second checks how a script run seeds the list before any command adds to it.
 */
#include "engine/interpreter/action_states.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/control_flow_fixture.h"
#include "engine/interpreter/script_run.h"
#include "utils/errors.h"

namespace control_flow_testing {
namespace {

using Lines = std::vector<std::string>;

TEST(ActionStates, RunsOfUnsetPairsReadAsTheirLines) {
  engine::ActionStates states;
  // (0, 2) then (2, 1) yields A0, A1 and A2, each followed by "FALSE", so six lines come from two
  // calls.
  states.AppendUnsetPairs(0, 2);
  states.AppendUnsetPairs(2, 1);  // continues the run
  states.Append("P1_1");
  states.Append("/Applications/App");
  states.AppendUnsetPairs(7, 1);  // a run elsewhere
  states.Append("A0");
  states.Append("TRUE");
  EXPECT_EQ(states.Lines(), (Lines{"A0", "FALSE", "A1", "FALSE", "A2", "FALSE", "P1_1",
                                   "/Applications/App", "A7", "FALSE", "A0", "TRUE"}));
  EXPECT_EQ(states.size(), 12u);
  EXPECT_EQ(states[8], "A7");
  // Indexing at size() throws utils::RuntimeError instead of reading past the end.
  EXPECT_THROW(static_cast<void>(states[12]), utils::RuntimeError);
  // A count of zero appends nothing, so size() stays 12.
  states.AppendUnsetPairs(9, 0);
  EXPECT_EQ(states.size(), 12u);
  states.clear();
  EXPECT_TRUE(states.empty());
  EXPECT_TRUE(states.Lines().empty());
}

// The run starts with the pair "A" + index, "FALSE" for every script line, commented-out lines
// included, and what the commands add follows.
class ActionStatesOfARun : public ControlFlowTest {};

TEST_F(ActionStatesOfARun, StartWithAnUnsetPairPerScriptLine) {
  Lines seen;
  size_t lines = 0;
  // The replaced handler adds one state, snapshots the list and the line count, then ends the loop
  // so the script does not go on.
  HandlerOverride dialog("Display Dialog", [&](engine::ScriptRun& run) {
    engine::AddActionState(run, "P9_1", "line one\nline two");
    seen = run.actionStates.Lines();
    lines = run.LineCount();
    run.EndLoop();
  });
  RunScript({"//" + Line({"Display Dialog", "commented"}), Line({"Display Dialog", "shown"})});
  ASSERT_GE(lines, 2u);
  // Two entries per script line plus the one pair the handler added. The commented-out line counts
  // as a line too.
  ASSERT_EQ(seen.size(), 2 * lines + 2);
  for (size_t i = 0; i < lines; ++i) {
    EXPECT_EQ(seen[2 * i], "A" + std::to_string(i));
    EXPECT_EQ(seen[2 * i + 1], "FALSE");
  }
  EXPECT_EQ(seen[seen.size() - 2], "P9_1");
  // A newline in a stored value reads back as $NEWLINE$, which keeps each state on a single line.
  EXPECT_EQ(seen.back(), "line one$NEWLINE$line two");
}

}  // namespace
}  // namespace control_flow_testing
