#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/support/trace_log.h"
#include "native/install/edit_ini_action.h"
#include "native/install/native_action_fixture.h"

// The actions this system has nothing to do for (registry and other Windows-only ones, names it
// does not know) answer done with their trace lines only, and record nothing to undo.
namespace {

class InactiveActionsTest : public testing_support::NativeActionTest {
 protected:
  ~InactiveActionsTest() override { engine::ResetTraceLog(); }
  // A new trace log: its first line empties the file.
  void StartTrace() {
    engine::ResetTraceLog();
    engine::SetLogFileName(traceFile);
  }
  std::vector<std::string> TraceLines() const {
    std::vector<std::string> lines;
    std::istringstream in(testing_support::ReadTextFile(traceFile));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::string traceFile = dir / "trace.log";
};

TEST_F(InactiveActionsTest, AnswerDoneWithTheirTraceLinesOnly) {
  for (const char* name : {"Advertised Shortcut", "Install Assembly", "Install Service",
                           "Set Environment", "Create ODBC DSN", "Not An Action"}) {
    SCOPED_TRACE(name);
    StartTrace();
    EXPECT_TRUE(Run(name, {dir / "x", "a", "b"}));
    EXPECT_THAT(TraceLines(), testing::ElementsAre(std::string("        <") + name + ">",
                                                   std::string("        </") + name + ">"));
  }
  // The registry helpers run "Write Registry", which says it skipped the write.
  StartTrace();
  EXPECT_TRUE(native::NativeWriteRegistryString(thread, native::RegistryRoot::kCurrentUser,
                                                "Software/X", "Name", "value", false));
  EXPECT_TRUE(native::NativeWriteRegistryInteger(thread, native::RegistryRoot::kLocalMachine,
                                                 "Software/X", "Count", 7, true));
  const std::vector<std::string> once = {"        <Write Registry>",
                                         "        < Write Registry Skipped >",
                                         "        </Write Registry>"};
  std::vector<std::string> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(TraceLines(), twice);
  EXPECT_TRUE(native::UndoLog().RunRecords().empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "x"));
}

}  // namespace
