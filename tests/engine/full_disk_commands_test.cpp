// Script commands that write files, on a disk with no room left.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/script_harness.h"
#include "engine/script_line.h"
#include "support/small_volume.h"

namespace {

using testing_support::ReadTextFile;
using testing_support::ScriptHarness;
using testing_support::ScriptLine;
using testing_support::SmallVolume;
using testing_support::WriteTextFile;

// Builds the same content on every call, so it can be compared after a failed write. The loop
// stops at the first numbered line that brings the text to 40950 bytes or more.
std::string OldUserFile() {
  std::string text;
  for (int i = 0; text.size() < 40950; ++i) text += "line " + std::to_string(i) + " of the user\n";
  return text;
}

// On a full volume the text write fails and the file keeps its old content. The script still exits
// with 0, and LASTERROR names the file.
TEST(FullDiskCommands, WriteToTextFileKeepsTheFileAndSetsLastError) {
  SmallVolume volume(256);
  // A small volume may not be mountable here; the test is then skipped with the reason.
  if (!volume.Mounted()) GTEST_SKIP() << volume.WhyNot();
  const std::string file = volume / "user.txt";
  WriteTextFile(file, OldUserFile());
  volume.FillUp();

  ScriptHarness h;
  ASSERT_EQ(h.Run({ScriptLine({"Write to Text File", file, "one more line", "FALSE"})}), 0);
  EXPECT_EQ(ReadTextFile(file), OldUserFile());
  EXPECT_THAT(h.Var("LASTERROR"), ::testing::HasSubstr("user.txt"));
  EXPECT_THAT(h.Trace(), ::testing::Contains(::testing::HasSubstr("left the file untouched")));
}

// A failed binary write ends the script: Run returns 11 and the Set Variable line after it never
// runs.
TEST(FullDiskCommands, WriteToBinaryFileKeepsTheFileAndEndsTheScript) {
  SmallVolume volume(256);
  if (!volume.Mounted()) GTEST_SKIP() << volume.WhyNot();
  const std::string file = volume / "data.bin";
  WriteTextFile(file, OldUserFile());
  volume.FillUp();

  ScriptHarness h;
  EXPECT_EQ(h.Run({ScriptLine({"Write to Binary File", file, "patch", "10", "FALSE"}),
                   ScriptLine({"Set Variable", "AFTER", "reached"})}),
            11);
  EXPECT_EQ(ReadTextFile(file), OldUserFile());
  EXPECT_FALSE(h.Exists("AFTER"));
}

}  // namespace
