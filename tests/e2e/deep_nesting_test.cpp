#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/setup_bundle.h"

namespace {

namespace fs = std::filesystem;

// A bundle whose script nests 60,000 While loops that never run: the start skips them in one
// scan, runs the line after them and cleans up as after any run.
TEST(DeepNesting, SixtyThousandNestedWhileLoopsRunThroughAndLeaveNothingBehind) {
  constexpr size_t kWhiles = 60000;
  std::vector<std::string> script(kWhiles, "While\tX\t0\tnever\tFALSE");
  script.insert(script.end(), kWhiles, "Wend");
  script.insert(script.begin(), "Set Variable\tX\tsometimes");
  script.push_back("Write to Text File\t$OUTDIR$after.txt\treached\tFALSE");
  e2e::SetupBundle bundle(script);
  bundle.Build();
  const std::string outdir = bundle.Root() + "/output/";
  fs::create_directories(outdir);

  const auto run = bundle.Start({"/s", "OUTDIR=" + outdir});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(fs::exists(outdir + "after.txt"));
  EXPECT_THAT(bundle.TempFolderEntries(), ::testing::IsEmpty());
}

}  // namespace
