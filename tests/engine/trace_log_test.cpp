/*
 * Checks the trace log functions: SetLogFileName picks the file, WriteSetupLog adds one line to
 * it, and ResetTraceLog clears that state. The fixture calls ResetTraceLog before and after each
 * test, so no file name carries over from one test to the next.
 */
#include "engine/support/trace_log.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace {

using testing_support::ReadTextFile;
using testing_support::TempDir;
using testing_support::WriteTextFile;

class TraceLogTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::ResetTraceLog(); }
  void TearDown() override { engine::ResetTraceLog(); }
  TempDir dir;
};

TEST_F(TraceLogTest, FirstWriteEmptiesAnOldLogAndLaterWritesAppend) {
  WriteTextFile(dir / "trace.log", "left from an earlier run\n");
  engine::SetLogFileName(dir / "trace.log");
  engine::WriteSetupLog("<Quorvandelle>");
  engine::WriteSetupLog("    <SupportDir>");
  EXPECT_EQ(ReadTextFile(dir / "trace.log"), "<Quorvandelle>\n    <SupportDir>\n");
}

TEST_F(TraceLogTest, NoFileNameWritesNothing) {
  engine::WriteSetupLog("line");
  EXPECT_EQ(engine::LogFileName(), "");
}

TEST_F(TraceLogTest, SwitchingToANewFileCreatesItAndKeepsTheOldOne) {
  engine::SetLogFileName(dir / "a.log");
  engine::WriteSetupLog("one");
  engine::SetLogFileName(dir / "b.log");
  engine::WriteSetupLog("two");
  EXPECT_EQ(ReadTextFile(dir / "a.log"), "one\n");
  EXPECT_EQ(ReadTextFile(dir / "b.log"), "two\n");
}

// The failed open loses only the line written under that name; naming a writable file afterwards
// works again.
TEST_F(TraceLogTest, AnUnwritableLogIsDroppedWithoutAnError) {
  engine::SetLogFileName(dir / "missing-folder/trace.log");
  EXPECT_NO_THROW(engine::WriteSetupLog("line"));
  engine::SetLogFileName(dir / "trace.log");
  engine::WriteSetupLog("after");
  EXPECT_EQ(ReadTextFile(dir / "trace.log"), "after\n");
}

}  // namespace
