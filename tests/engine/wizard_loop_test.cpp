#include <gtest/gtest.h>

#include <deque>

#include "engine/control_flow_fixture.h"
#include "engine/interpreter/script_run.h"

namespace control_flow_testing {
namespace {

// Stands in for the dialog runtime: each "Display Dialog" logs its dialog name (field 1) and
// answers the next scripted direction (+1 next, -1 back, 0 cancel) as a wizard dialog does.
class WizardLoop : public ControlFlowTest {
 protected:
  WizardLoop()
      : dialogs_("Display Dialog", [this](engine::ScriptRun& run) {
          if (!shown_.empty()) shown_ += " ";
          shown_ += run.Field(1);
          if (answers_.empty()) {  // the script asked for more dialogs than the test expects
            shown_ += " (no answer left)";
            run.EndLoop();
            return;
          }
          run.wizardDirection = answers_.front();
          answers_.pop_front();
        }) {}

  std::deque<int> answers_;
  std::string shown_;

 private:
  HandlerOverride dialogs_;
};

TEST_F(WizardLoop, AnswersNavigateBetweenTheDialogs) {
  struct Case {
    const char* what;
    std::deque<int> answers;
    std::string shown;
  };
  const Case cases[] = {
      {"next through all", {1, 1, 1}, "one two three"},
      {"back and next again", {1, 1, -1, 1, 1}, "one two three two three"},
      {"back on the first dialog", {-1}, "one"},
      {"back twice to the first, then back", {1, -1, -1}, "one two one"},
      {"cancel in the middle", {1, 0}, "one two"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    answers_ = c.answers;
    shown_.clear();
    EXPECT_EQ(
        RunScript({Log("before"), "Wizard Loop", Line({"Display Dialog", "one"}),
                   "//" + Line({"Display Dialog", "commented"}), Line({"Display Dialog", "two"}),
                   "Comment", Line({"Display Dialog", "three"}), "End", Log("after")}),
        0);
    EXPECT_EQ(shown_, c.shown);
    EXPECT_TRUE(answers_.empty());
    // Whichever way the loop is left, the wizard goes on after its End, once.
    EXPECT_EQ(Trail(), "before after");
  }
}

TEST_F(WizardLoop, TheEndOfTheLoopDoesNotCloseAnEnclosingIf) {
  answers_ = {1, 1};
  H().Assign("X", "1");
  RunScript({Condition("If", "X", "0", "1"), "Wizard Loop", Line({"Display Dialog", "one"}),
             Line({"Display Dialog", "two"}), "End", Log("in branch"),
             Condition("Else If", "X", "0", "1"), Log("wrong"), "End", Log("z")});
  EXPECT_EQ(shown_, "one two");
  EXPECT_EQ(Trail(), "in branch z");
}

}  // namespace
}  // namespace control_flow_testing
