/*
 * Checks the Set Variable command end to end through ScriptHarness: the persist marker on a name,
 * expansion of the value, and the special variables ABORT, PROGRESS, PROGRESSTEXT and
 * NATIVE_LOGGING. Tests that need a host install a recording fake through a scoped installer
 * before creating the harness. They then compare what the fake saw with the variables left behind.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/hosts/native_log_control.h"
#include "engine/hosts/progress_display.h"
#include "engine/hosts/worker_active.h"
#include "engine/script_harness.h"
#include "engine/variables/variable_store.h"

namespace {

using testing_support::ScriptHarness;

TEST(SetVariableCommandTest, PersistMarkerKeepsTheVariableOnlyForATrueText) {
  ScriptHarness harness;
  // Each name carries "$PELK$PELK$" and a text after it. The variable is stored under the part
  // before the marker, with "$Numbered$" becoming "NUMBERED", and only "TRUE" and "1" mark it
  // persisted.
  harness.Run({"Set Variable\tKEPT$PELK$PELK$TRUE\tone",
               "Set Variable\t$Numbered$$PELK$PELK$1\ttwo",
               "Set Variable\tNOTKEPT$PELK$PELK$maybe\tthree", "Set Variable\tPLAIN\tfour"});
  EXPECT_EQ(harness.Var("KEPT"), "one");
  EXPECT_EQ(harness.Var("NUMBERED"), "two");
  EXPECT_EQ(harness.Var("NOTKEPT"), "three");
  EXPECT_EQ(harness.Var("PLAIN"), "four");
  EXPECT_TRUE(engine::IsPersistedVariable("KEPT"));
  EXPECT_TRUE(engine::IsPersistedVariable("NUMBERED"));
  EXPECT_FALSE(engine::IsPersistedVariable("NOTKEPT"));
  EXPECT_FALSE(engine::IsPersistedVariable("PLAIN"));
  // The full name with the marker never becomes a variable of its own.
  EXPECT_FALSE(harness.Exists("KEPT$PELK$PELK$TRUE"));
}

TEST(SetVariableCommandTest, ValueIsExpanded) {
  ScriptHarness harness;
  // $NEWLINE$ expands to a line break and [$A$] to [x], while a name that has no value stays as
  // written.
  harness.Run({"Set Variable\tA\tx", "Set Variable\tB\t[$A$]$NEWLINE$[$UNDEFINED$]"});
  EXPECT_EQ(harness.Var("B"), "[x]\n[$UNDEFINED$]");
}

// The write to ABORT reaches the cancel request, which the next line copies back into ABORT.
TEST(SetVariableCommandTest, AbortSetsTheCancelRequest) {
  ScriptHarness harness;
  harness.Run({"Set Variable\tABORT\tTRUE", "Set Variable\tSEEN\t$ABORT$"});
  // The cancel request is also visible through PELK_IsCancelled.
  EXPECT_EQ(harness.Var("PELK_IsCancelled"), "TRUE");
  EXPECT_EQ(harness.Var("SEEN"), "TRUE");
}

// Each call also records WorkerActive at the moment of the update, so the test can check that the
// flag was set while the display was refreshed.
class RecordingProgressDisplay : public engine::ProgressDisplay {
 public:
  struct Call {
    std::string text;
    std::int64_t progress, maximum, minimum;
    bool copyCancel, workerActive;
  };
  void UpdateProgressDialog(const std::string& text, std::int64_t progress, std::int64_t maximum,
                            std::int64_t minimum, bool copyCancel) override {
    calls.push_back({text, progress, maximum, minimum, copyCancel, engine::WorkerActive()});
  }
  std::vector<Call> calls;
};

TEST(SetVariableCommandTest, ProgressVariablesRefreshTheDisplayWhileWorkerActiveIsSet) {
  RecordingProgressDisplay display;
  engine::ScopedProgressDisplay installed(display);
  ScriptHarness harness;
  // PROGRESSTEXT alone refreshes with progress 0, and the lower-case progress write shows that
  // names match ignoring case. The non-integer "half" stops the run before AFTER.
  int code = harness.Run({"Set Variable\tPROGRESSTEXT\tCopying", "Set Variable\tprogress\t40",
                          "Set Variable\tPROGRESS\thalf", "Set Variable\tAFTER\treached"});

  ASSERT_EQ(display.calls.size(), 2U);
  EXPECT_EQ(display.calls[0].text, "Copying");
  EXPECT_EQ(display.calls[0].progress, 0);
  EXPECT_EQ(display.calls[1].progress, 40);
  for (const auto& call : display.calls) {
    EXPECT_EQ(call.maximum, 100);
    EXPECT_EQ(call.minimum, 0);
    EXPECT_FALSE(call.copyCancel);
    EXPECT_TRUE(call.workerActive);
  }
  // A progress that is no integer ends the script, and leaves the flag cleared.
  EXPECT_EQ(code, 11);
  EXPECT_FALSE(harness.Exists("AFTER"));
  EXPECT_FALSE(engine::WorkerActive());
}

// Reports a fixed current base and records every flush and check. Files count as present for any
// base except "/partial/logs", so a write naming that base is refused.
class FakeNativeLogs : public engine::NativeLogControl {
 public:
  std::string GetNativeLogBase() override { return "/cache/current"; }
  std::string FlushNativeLog(const std::string& base) override {
    flushedTo.push_back(base);
    return "";
  }
  bool NativeLogFilesExist(const std::string& base, bool create) override {
    checked.push_back(base);
    EXPECT_TRUE(create);
    return base != "/partial/logs";
  }
  bool HasPendingUndoRecords() override { return pending; }
  bool pending = false;
  std::vector<std::string> flushedTo, checked;
};

TEST(SetVariableCommandTest, NativeLoggingRepointsTheUndoLogs) {
  FakeNativeLogs logs;
  engine::ScopedNativeLogControl installed(logs);
  ScriptHarness harness;
  // The first write is refused, so REFUSED sees an empty value; the third, in lower case, is
  // accepted.
  harness.Run({"Set Variable\tNATIVE_LOGGING\t/partial/logs",
               "Set Variable\tREFUSED\t[$NATIVE_LOGGING$]",
               "Set Variable\tnative_logging\t/new/logs"});
  EXPECT_EQ(harness.Var("REFUSED"), "[]");
  EXPECT_EQ(harness.Var("NATIVE_LOGGING"), "/new/logs");
  EXPECT_EQ(logs.checked, (std::vector<std::string>{"/partial/logs", "/new/logs"}));
  EXPECT_TRUE(logs.flushedTo.empty());  // nothing pending, nothing flushed

  // With undo records pending, each change that is carried out flushes the log to the current
  // base.
  logs.pending = true;
  logs.checked.clear();
  // A second harness gives a fresh run; Run clears the variables, so NATIVE_LOGGING starts empty.
  ScriptHarness second;
  second.Run({"Set Variable\tNATIVE_LOGGING\t/new/logs", "Set Variable\tNATIVE_LOGGING\t/new/logs",
              "Set Variable\tNATIVE_LOGGING\tfalse", "Set Variable\tNATIVE_LOGGING\t"});
  // The unchanged second write does nothing; FALSE stops logging without a flush; the empty
  // value flushes to the current base.
  EXPECT_EQ(logs.checked, std::vector<std::string>{"/new/logs"});
  EXPECT_EQ(logs.flushedTo, (std::vector<std::string>{"/cache/current", "/cache/current"}));
  EXPECT_EQ(second.Var("NATIVE_LOGGING"), "");
}

}  // namespace
