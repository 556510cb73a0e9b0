/*
 * Tests creating a folder path and undoing it. CreateFolderTree makes each missing level and
 * records in the caller's list only the folders it made, parent first. RemoveCreatedFolders later
 * deletes the recorded folders that are empty by then.
 */
#include "engine/support/folder_tree.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"
#include "utils/errors.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

TEST(FolderTree, CreatesMissingParentsAndRemovesThemAgain) {
  TempDir dir;
  std::vector<std::string> created;
  // The trailing slash adds no extra entry: three folders are made and listed in order, a, a/b,
  // a/b/c.
  ASSERT_TRUE(engine::CreateFolderTree(dir / "a/b/c/", created));
  EXPECT_EQ(created, (std::vector<std::string>{dir / "a", dir / "a/b", dir / "a/b/c"}));
  EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));

  std::vector<std::string> none;
  // Every level already exists, so the call succeeds and records nothing.
  EXPECT_TRUE(engine::CreateFolderTree(dir / "a/b", none));
  EXPECT_TRUE(none.empty());

  // A folder that is no longer empty stays, with its parents.
  testing_support::WriteTextFile(dir / "a/b/file", "x");
  // c is empty and goes; b now holds a file, so b and a stay. Calling again after the file is gone
  // removes them.
  engine::RemoveCreatedFolders(created);
  EXPECT_FALSE(fs::exists(dir / "a/b/c"));
  EXPECT_TRUE(fs::exists(dir / "a/b/file"));
  fs::remove(dir / "a/b/file");
  engine::RemoveCreatedFolders(created);
  EXPECT_FALSE(fs::exists(dir / "a"));
}

TEST(FolderTree, FailsBelowAFileAndRaisesForAnEmptyName) {
  TempDir dir;
  testing_support::WriteTextFile(dir / "file", "x");
  std::vector<std::string> created;
  // A regular file in the middle of the path makes creation fail without recording anything.
  EXPECT_FALSE(engine::CreateFolderTree(dir / "file/sub/deeper", created));
  EXPECT_TRUE(created.empty());
  try {
    // An empty name throws IoError instead of returning false.
    engine::CreateFolderTree("", created);
    FAIL() << "an empty folder must raise";
  } catch (const utils::IoError& error) {
    EXPECT_STREQ(error.what(), "SCannotCreateDir");
  }
}

}  // namespace
