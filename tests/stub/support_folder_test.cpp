/*
 * Tests stub::CreateSupportFolder and stub::RemoveSupportFolder in a fresh temporary folder:
 * creation takes the first free numbered name and makes it owner-only, and removal deletes the
 * whole tree without following links out of it.
 */
#include "stub/support_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

// zelt1 is taken by a folder and zelt2 by a file, so the first free name is zelt3; once that
// exists, the second call moves on to zelt4.
TEST(SupportFolder, SkipsExistingFoldersAndFilesAndIsOwnerOnly) {
  TempDir temp;
  std::filesystem::create_directory(temp / "zelt1");
  testing_support::WriteTextFile(temp / "zelt2", "a file");
  std::string folder = stub::CreateSupportFolder(temp.Path() + "/");
  EXPECT_EQ(folder, temp / "zelt3/");
  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(stub::CreateSupportFolder(temp.Path() + "/"), temp / "zelt4/");
}

TEST(SupportFolder, RemovalTakesTheTreeButNotWhatLinksPointTo) {
  TempDir temp;
  std::string folder = stub::CreateSupportFolder(temp.Path() + "/");
  testing_support::WriteTextFile(temp / "outside/keep.txt", "keep");
  testing_support::WriteTextFile(folder + "sub/deep/file.txt", "x");
  // The link points at a folder outside the tree, whose file must survive the removal.
  std::filesystem::create_directory_symlink(temp / "outside", folder + "link");
  stub::RemoveSupportFolder(folder);
  EXPECT_FALSE(std::filesystem::exists(folder));
  EXPECT_TRUE(std::filesystem::exists(temp / "outside/keep.txt"));
}

}  // namespace
