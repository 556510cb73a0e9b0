#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/script_harness.h"
#include "native/install/native_engine_host.h"
#include "support/folder_snapshot.h"
#include "support/temp_dir.h"

// "Delete Files" through script runs: the matching files of the folder itself go; a rollback
// brings each back byte for byte, a committed run leaves nothing aside that an uninstall could
// bring back.
namespace {

namespace fs = std::filesystem;
using testing_support::FolderSnapshot;
using testing_support::ReadTextFile;
using testing_support::ScriptHarness;
using testing_support::TempDir;
using testing_support::WriteTextFile;

class DeleteFilesTest : public testing::Test {
 protected:
  DeleteFilesTest() {
    fs::create_directories(folder / "sub");
    WriteTextFile(folder / "a.log", std::string("first\0line\n", 11));
    WriteTextFile(folder / "B.LOG", "second");
    WriteTextFile(folder / "keep.txt", "kept");
    WriteTextFile(folder / "sub/c.log", "below");
    fs::create_symlink("keep.txt", folder / "link.log");
    h.Conf({"product_code = {PRODUCT}"});
  }
  std::string DeleteLine() const {
    return "Delete Files\t" + folder.Path() + "\t*.log\tTRUE\tFALSE";
  }

  TempDir folder;
  ScriptHarness h;
  native::ScopedNativeEngineHost engine;
};

TEST_F(DeleteFilesTest, RollbackPutsEveryDeletedFileBack) {
  const auto before = FolderSnapshot(folder.Path());
  ASSERT_EQ(h.Run({DeleteLine(), "Does File/Folder Exist\tGONE\t" + folder.Path() + "/a.log\tTRUE",
                   "Set Variable\tABORTONERROR\tTRUE", "Set Variable\tNATIVE_ERROR\tABORT",
                   "Create Folder\t/proc/forbidden/x"}),
            16);
  EXPECT_EQ(h.Var("GONE"), "FALSE");
  EXPECT_EQ(FolderSnapshot(folder.Path()), before);
  EXPECT_EQ(ReadTextFile(folder / "a.log"), std::string("first\0line\n", 11));
  EXPECT_EQ(fs::read_symlink(folder / "link.log"), "keep.txt");
}

TEST_F(DeleteFilesTest, ACommittedDeleteStaysDoneAfterAnUninstall) {
  ASSERT_EQ(h.Run({DeleteLine(), "Apply Changes\t\tRESULT\tFALSE\tFALSE"}), 0);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder.Path()))
    left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"keep.txt", "sub"}));
  EXPECT_EQ(ReadTextFile(folder / "sub/c.log"), "below");  // top level only

  h.Conf({"product_code = {PRODUCT}"});
  ASSERT_EQ(h.Run({"Apply Changes\t\tRESULT\tFALSE\tTRUE"}), 0);
  EXPECT_FALSE(fs::exists(folder / "a.log"));
  EXPECT_FALSE(fs::exists(folder / "B.LOG"));
  EXPECT_TRUE(fs::exists(folder / "keep.txt"));
}

// The deleted files wait where no later step of the run looks: a copy of the folder made after
// the delete carries neither them nor any put-aside name.
TEST_F(DeleteFilesTest, LaterStepsOfTheRunNeverSeeTheDeletedFiles) {
  TempDir other;
  ASSERT_EQ(h.Run({DeleteLine(),
                   "Copy/Move Local Files\t" + folder.Path() + "\t*\t" + other.Path() +
                       "/copied\t\tTRUE|FALSE\tx|TRUE",
                   "Apply Changes\t\tRESULT\tFALSE\tFALSE"}),
            0);
  std::vector<std::string> copied;
  for (const auto& entry : fs::recursive_directory_iterator(other.Path()))
    copied.push_back(fs::relative(entry.path(), other.Path()).string());
  std::sort(copied.begin(), copied.end());
  EXPECT_EQ(copied, (std::vector<std::string>{"copied", "copied/keep.txt", "copied/sub",
                                              "copied/sub/c.log"}));
}

}  // namespace
