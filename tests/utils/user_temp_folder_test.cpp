/*
 * Tests that UserTempFolder makes a folder under the given root named after the effective user id,
 * with owner-only permissions, and answers the same folder again on a second call. It throws
 * IoError when a link or a folder that others can read already holds the name.
 */
#include "utils/user_temp_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_dir.h"
#include "utils/errors.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

TEST(UserTempFolder, CreatesAnOwnerOnlyFolderOnce) {
  TempDir dir;
  const std::string root = dir.Path() + "/";
  const std::string folder = utils::UserTempFolder(root);
  // The answer is the root plus "zelt-<euid>/", for example "zelt-1000/" for uid 1000, ending in
  // "/" like the root.
  EXPECT_EQ(folder, root + "zelt-" + std::to_string(::geteuid()) + "/");
  struct stat info {};
  // lstat rather than stat, so that a link would be examined as itself and not as its target.
  ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(utils::UserTempFolder(root), folder);
}

// Someone else's folder or a link put there first is never used.
TEST(UserTempFolder, RefusesWhatIsNotPrivate) {
  TempDir dir;
  const std::string root = dir.Path() + "/";
  const std::string name = root + "zelt-" + std::to_string(::geteuid());
  fs::create_directory(dir / "elsewhere");
  fs::create_directory_symlink(dir / "elsewhere", name);
  EXPECT_THROW(utils::UserTempFolder(root), utils::IoError);
  fs::remove(name);
  // Once the link is gone, even a real folder of the user's own is refused when others can read it
  // (mode 0755).
  fs::create_directory(name);
  ::chmod(name.c_str(), 0755);
  EXPECT_THROW(utils::UserTempFolder(root), utils::IoError);
}

}  // namespace
