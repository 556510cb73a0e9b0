// Start-up pre-loads the dialog files of the payload through the real runtime.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "setup_bundle.h"
#include "support/temp_dir.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

void CopySamplePages(const SetupBundle& bundle) {
  fs::path payload = fs::path(bundle.SourceFolder()) / "payload";
  fs::create_directories(payload);
  for (const char* name : {"welcome.lfm", "welcome.lfm.qonf", "target.lfm", "target.lfm.qonf"})
    fs::copy_file(fs::path(ZELT_SOURCE_DIR) / "examples/sample/payload" / name, payload / name);
}

// The sample's pages load without a word in the trace; a page that is no dialog is reported
// at once, and the run goes on.
TEST(DialogPreload, SamplePagesLoadAndABrokenPageIsReported) {
  SetupBundle bundle({"Display Dialog\twelcome\tR\tTRUE\t\t\tFALSE",
                      "Display Dialog\ttarget\tR\tTRUE\t\t\tFALSE",
                      "Display Dialog\tbroken\tR\tTRUE\t\t\tFALSE"});
  CopySamplePages(bundle);
  fs::path payload = fs::path(bundle.SourceFolder()) / "payload";
  testing_support::WriteTextFile(payload / "broken.lfm",
                                 "object B: TForm\n  object G: TGrid\n  end\nend\n");
  testing_support::WriteTextFile(payload / "broken.lfm.qonf", "");
  bundle.Build();
  SetupBundle::Run run = bundle.Start({"/s"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  std::vector<std::string> trace = bundle.TraceLines();
  auto dialogs = std::find(trace.begin(), trace.end(), "    <Dialogs>");
  ASSERT_NE(dialogs, trace.end());
  ASSERT_LT(dialogs + 2, trace.end());
  EXPECT_THAT(dialogs[1], HasSubstr("Dialog not loaded"));
  EXPECT_THAT(dialogs[1], HasSubstr("broken.lfm\", line 2: Unknown class \"TGrid\""));
  EXPECT_EQ(dialogs[2], "    </Dialogs>");
}

// A dialog file without its rules file ends the run with the start-up's runtime error.
TEST(DialogPreload, AMissingRulesFileEndsTheRun) {
  SetupBundle bundle({"Display Dialog\twelcome\tR\tTRUE\t\t\tFALSE"});
  CopySamplePages(bundle);
  fs::remove(fs::path(bundle.SourceFolder()) / "payload/welcome.lfm.qonf");
  bundle.Build();
  SetupBundle::Run run = bundle.Start({"/s"});
  EXPECT_EQ(run.exitCode, 11) << run.output;
}

}  // namespace
}  // namespace e2e
