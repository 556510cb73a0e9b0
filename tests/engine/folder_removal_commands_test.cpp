/*
 * Tests the Remove Directory and Delete Files Recursive script commands, with a FakeSystemFolders
 * home held by ScopedSystemFolders for the life of each fixture. The tests then check the tree on
 * disk and the lines of the trace log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/script_harness.h"
#include "engine/script_line.h"
#include "platform/fake_system_folders.h"

namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;
using testing_support::ReadTextFile;
using testing_support::ScriptHarness;
using testing_support::ScriptLine;
using testing_support::WriteTextFile;

// The home folder is a folder of the test, so a refusal can be seen to keep it.
class FolderRemovalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = h.Path("home");
    WriteTextFile(home + "/notes.log", "keep");
    auto fake = std::make_unique<platform::FakeSystemFolders>();
    fake->SetHomeFolder(home);
    // The fake is moved into the scoped holder, which the fixture keeps until it is destroyed.
    folders = std::make_unique<platform::ScopedSystemFolders>(std::move(fake));
  }
  ScriptHarness h;
  std::string home;
  // Declared after h and home, so it is destroyed before them.
  std::unique_ptr<platform::ScopedSystemFolders> folders;
};

TEST_F(FolderRemovalTest, RemoveDirectoryDeletesTheWholeTree) {
  WriteTextFile(h.Path("tree/a.txt"), "a");
  WriteTextFile(h.Path("tree/sub/b.txt"), "b");
  fs::create_directory(h.Path("tree/empty"));
  // A trailing slash is accepted, and a missing folder does not fail the run.
  ASSERT_EQ(h.Run({ScriptLine({"Remove Directory", h.Path("tree/")}),
                   ScriptLine({"Remove Directory", h.Path("missing")})}),
            0);
  EXPECT_FALSE(fs::exists(h.Path("tree")));
}

TEST_F(FolderRemovalTest, DeleteFilesRecursiveDeletesMatchingFilesAndKeepsFolders) {
  WriteTextFile(h.Path("logs/a.log"), "a");
  WriteTextFile(h.Path("logs/keep.txt"), "keep");
  WriteTextFile(h.Path("logs/sub/b.LOG"), "b");
  WriteTextFile(h.Path("logs/sub/deeper/c.log"), "c");
  // The pattern is applied in every subfolder and also matches b.LOG, so the match ignores case;
  // folders are kept even when emptied.
  ASSERT_EQ(h.Run({ScriptLine({"Delete Files Recursive", h.Path("logs/*.log")})}), 0);
  EXPECT_FALSE(fs::exists(h.Path("logs/a.log")));
  EXPECT_FALSE(fs::exists(h.Path("logs/sub/b.LOG")));
  EXPECT_FALSE(fs::exists(h.Path("logs/sub/deeper/c.log")));
  EXPECT_EQ(ReadTextFile(h.Path("logs/keep.txt")), "keep");
  EXPECT_TRUE(fs::is_directory(h.Path("logs/sub/deeper")));
}

// The root, the home folder and an empty path are refused and the trace log says so.
TEST_F(FolderRemovalTest, RefusesTheRootTheHomeFolderAndEmptyPaths) {
  h.Assign("HOMEDIR", home);
  // "$HOMEDIR$/" and home/../home both name the home folder and are refused, and the run still
  // returns 0 with every refused line.
  ASSERT_EQ(h.Run({ScriptLine({"Remove Directory", ""}), ScriptLine({"Remove Directory", "/"}),
                   ScriptLine({"Remove Directory", "$HOMEDIR$/"}),
                   ScriptLine({"Remove Directory", home + "/../home"}),
                   ScriptLine({"Delete Files Recursive", ""}),
                   ScriptLine({"Delete Files Recursive", "/*"}),
                   ScriptLine({"Delete Files Recursive", "*.log"}),
                   ScriptLine({"Delete Files Recursive", home + "/*.log"})}),
            0);
  const auto trace = h.Trace();
  EXPECT_THAT(trace, Contains(HasSubstr("Remove Directory refused for \"\"")));
  EXPECT_THAT(trace, Contains(HasSubstr("Remove Directory refused for \"/\"")));
  EXPECT_THAT(trace, Contains(HasSubstr("Delete Files Recursive refused for \"/\"")));
  EXPECT_THAT(trace, Contains(HasSubstr("Delete Files Recursive refused for \"\"")));
  EXPECT_THAT(trace, Contains(HasSubstr("Remove Directory refused for \"" + home + "/\"")));
  EXPECT_EQ(ReadTextFile(home + "/notes.log"), "keep");
}

}  // namespace
