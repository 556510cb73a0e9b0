/*
 * Tests deleting a folder tree, or only its files, and removing an empty folder. The fixture tree
 * holds a named pipe, a link loop, and links to a file and a folder outside it. The tests check
 * that links are removed but never followed, that the empty path, "/" and the home folder are
 * refused, and that deletion stops at an entry that cannot be deleted.
 */
#include "utils/folder_delete.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "platform/fake_system_folders.h"
#include "support/as_user.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::WriteTextFile;

// symlink_status makes a link count as present whatever its target; fs::exists alone would follow
// it.
bool Exists(const std::string& path) { return fs::exists(fs::symlink_status(path)); }

// tree/ holds files, a named pipe, a link loop and links to a file and a folder outside it.
class FolderDeleteTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string tree = dir / "tree";
  std::string outside = dir / "outside";
  void SetUp() override {
    WriteTextFile(outside + "/keep.txt", "keep");
    WriteTextFile(tree + "/a.txt", "a");
    WriteTextFile(tree + "/sub/b.txt", "b");
    WriteTextFile(tree + "/sub/deeper/c.txt", "c");
    fs::create_symlink("..", tree + "/sub/loop");
    fs::create_symlink(outside + "/keep.txt", tree + "/file-link");
    fs::create_symlink(outside, tree + "/folder-link");
    ASSERT_EQ(::mkfifo((tree + "/pipe").c_str(), 0600), 0);
  }
  void ExpectOutsideIntact() {
    EXPECT_EQ(testing_support::ReadTextFile(outside + "/keep.txt"), "keep");
  }
};

// A trailing slash is accepted, and true also removes folders.
TEST_F(FolderDeleteTest, WholeTreeGoesButLinkTargetsSurvive) {
  utils::DeleteFolderTree(tree + "/", true);
  EXPECT_FALSE(Exists(tree));
  ExpectOutsideIntact();
}

// With false, only non-folder entries at the top go: files, the file link and the pipe. The folder
// link counts as a folder and stays, and subfolders are not entered.
TEST_F(FolderDeleteTest, FilesOnlyLeavesSubFoldersAndLinkedFolders) {
  utils::DeleteFolderTree(tree, false);
  for (const char* gone : {"/a.txt", "/file-link", "/pipe"})
    EXPECT_FALSE(Exists(tree + gone)) << gone;
  for (const char* kept : {"/sub/b.txt", "/sub/deeper/c.txt", "/sub/loop", "/folder-link"}) {
    EXPECT_TRUE(Exists(tree + kept)) << kept;
  }
  ExpectOutsideIntact();
}

// Files on every level go, while folders, the loop link and the folder link stay.
TEST_F(FolderDeleteTest, DeleteFolderFilesRecursiveKeepsEveryFolder) {
  EXPECT_TRUE(utils::DeleteFolderFiles(tree, true));
  for (const char* gone : {"/a.txt", "/sub/b.txt", "/sub/deeper/c.txt", "/pipe", "/file-link"}) {
    EXPECT_FALSE(Exists(tree + gone)) << gone;
  }
  for (const char* kept : {"/sub/deeper", "/sub/loop", "/folder-link"}) {
    EXPECT_TRUE(Exists(tree + kept)) << kept;
  }
  ExpectOutsideIntact();
}

TEST_F(FolderDeleteTest, ALinkGivenAsTheFolderIsNeverGoneThrough) {
  const std::string link = dir / "link-to-outside";
  fs::create_symlink(outside, link);
  utils::DeleteFolderTree(link, false);
  EXPECT_TRUE(Exists(link));
  utils::DeleteFolderTree(link + "/", true);
  EXPECT_FALSE(Exists(link));
  ExpectOutsideIntact();
}

// The fake system folders make outside the home folder while the scoped object lives. "/.." and
// "//" name the root as well, and for every refused path DeleteFolderFiles returns false.
TEST_F(FolderDeleteTest, RefusesEmptyRootAndHome) {
  auto fake = std::make_unique<platform::FakeSystemFolders>();
  fake->SetHomeFolder(outside);
  platform::ScopedSystemFolders scoped(std::move(fake));
  for (const std::string& refused : {std::string(), std::string("/"), std::string("//"),
                                     std::string("/.."), outside, outside + "/"}) {
    utils::DeleteFolderTree(refused, true);
    utils::DeleteFolderTree(refused, false);
    EXPECT_FALSE(utils::DeleteFolderFiles(refused, true)) << refused;
  }
  ExpectOutsideIntact();
  EXPECT_TRUE(fs::exists("/"));
}

// Mode 0555 on "sub/deeper" keeps nobody from removing c.txt, so the tree stays. The final chmod
// restores write permission so the folder can be deleted afterwards.
TEST_F(FolderDeleteTest, StopsAtAnEntryThatCannotBeDeleted) {
  // Root may delete in any folder, so an ordinary user owns the tree and deletes it.
  testing_support::GiveToNobody(tree);
  ::chmod(fs::path(tree).parent_path().c_str(), 0755);
  ::chmod((tree + "/sub/deeper").c_str(), 0555);
  EXPECT_TRUE(testing_support::RunAsNobody([&] {
    utils::DeleteFolderTree(tree, true);
    return true;
  }));
  EXPECT_TRUE(Exists(tree + "/sub/deeper/c.txt"));
  EXPECT_TRUE(Exists(tree));
  ::chmod((tree + "/sub/deeper").c_str(), 0755);
}

// Only an empty folder is removed; a full or missing one gives false.
TEST(RemoveFolderTest, OnlyEmptyFolders) {
  TempDir dir;
  fs::create_directories(dir / "empty");
  WriteTextFile(dir / "full/x", "x");
  EXPECT_TRUE(utils::RemoveFolder(dir / "empty"));
  EXPECT_FALSE(fs::exists(dir / "empty"));
  EXPECT_FALSE(utils::RemoveFolder(dir / "full"));
  EXPECT_FALSE(utils::RemoveFolder(dir / "missing"));
}

}  // namespace
