#include "native/install/paced_progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/variables/variable_store.h"
#include "native/install/native_action_fixture.h"
#include "native/install/native_thread.h"
#include "native/install/undo_log.h"
#include "native/install/undo_walk.h"
#include "support/progress_recorder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgressRecorder;
using testing_support::WriteTextFile;

class PacedProgressTest : public testing_support::NativeActionTest {
 protected:
  // The frame a walk sets up: position 0 of `total`.
  void StartFrame(std::int64_t total) {
    engine::SetVariable("NATIVE_PROGRESS", "0", "");
    native::Native().NativeProgressTotal = total;
  }
  ProgressRecorder recorder;
  engine::ScopedProgressDisplay display{recorder};
};

// Rollback and uninstall of 400 created files: progress comes while the walk runs, in order,
// far less often than once a file, and the last report is the one a report per file leaves.
TEST_F(PacedProgressTest, AWalkReportsAsItGoesAndAlwaysItsLastRecord) {
  for (const bool uninstall : {false, true}) {
    SCOPED_TRACE(uninstall ? "uninstall" : "rollback");
    StartRun();
    recorder.reports.clear();
    recorder.positions.clear();
    std::vector<std::string> files;
    for (int i = 0; i < 400; ++i) {
      files.push_back(dir / ((uninstall ? "u/f" : "r/f") + std::to_string(i)));
      WriteTextFile(files.back(), "x");
    }
    native::UndoLog().LogCreatedFiles(files);
    const std::int64_t total = 400 * std::stoll(native::UndoLog().RunRecords().at(0).weight);
    if (uninstall) native::UndoLog().CommitRun();
    thread.Section = uninstall ? "UNINSTALL" : "ROLLBACK";  // a rollback's bar runs backwards
    engine::SetVariable("NATIVE_PROGRESS", "7", "");

    ASSERT_TRUE(native::ProcessNativeUninstall(thread, uninstall));
    for (const auto& file : files) EXPECT_FALSE(fs::exists(file)) << file;
    ASSERT_GE(recorder.reports.size(), 3u) << "reports while the walk runs";
    EXPECT_LT(recorder.reports.size(), 200u) << "not one a file";
    // The newest record goes first, so the first file is the last one walked.
    const std::string last = std::to_string(uninstall ? total : 0) + "/" + std::to_string(total);
    EXPECT_EQ(recorder.reports.back(), files[0] + " " + last);
    if (uninstall)
      EXPECT_TRUE(std::is_sorted(recorder.positions.begin(), recorder.positions.end()));
    else
      EXPECT_TRUE(std::is_sorted(recorder.positions.rbegin(), recorder.positions.rend()));
    EXPECT_EQ(engine::GetVariable("NATIVE_PROGRESS"), "7") << "the walk's frame is undone";
  }
}

// Steps too small to move the percentage: reported once the interval has passed, the rest at
// the end (once); a stop request is answered at every step, reported or not.
TEST_F(PacedProgressTest, SmallStepsReportAfterTheIntervalAndAtTheEnd) {
  const std::int64_t total = 1000000000;
  StartFrame(total);
  {
    native::PacedProgress slow(thread, total, 60000);
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(slow.Advance(1, "s" + std::to_string(i)));
    EXPECT_TRUE(recorder.reports.empty());
  }  // a walk that ends without Finish (an error thrown) still reports its last step
  EXPECT_EQ(recorder.reports, std::vector<std::string>{"s999 1000/1000000000"});
  recorder.reports.clear();
  size_t reported = 0;
  {
    native::PacedProgress paced(thread, total, 20);
    EXPECT_TRUE(paced.Advance(0, "a"));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_TRUE(paced.Advance(2, "b"));
    ASSERT_FALSE(recorder.reports.empty());
    EXPECT_EQ(recorder.reports.back(), "b 1002/1000000000");
    paced.Finish();
    EXPECT_EQ(recorder.reports.back(), "b 1002/1000000000");
    const size_t before = recorder.reports.size();
    thread.RequestStop();
    EXPECT_FALSE(paced.Advance(1, "c"));
    paced.Finish();
    paced.Finish();
    EXPECT_EQ(recorder.reports.size(), before + 1);
    EXPECT_EQ(recorder.reports.back(), "c 1003/1000000000");
    reported = recorder.reports.size();
  }
  EXPECT_EQ(recorder.reports.size(), reported) << "nothing left to report when it goes away";
}

}  // namespace
