/*
 * Tests that DiskTotalBytes and DiskFreeBytes answer for the volume holding a path even when the
 * path, or part of it, does not exist, and that they answer -1 when nothing can be determined.
 */
#include "utils/volumes.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/temp_dir.h"

namespace {

TEST(VolumesTest, PathsBelowAMissingFolderAnswerForTheNearestExistingParent) {
  testing_support::TempDir dir;
  testing_support::WriteTextFile(dir / "file", "x");
  const std::int64_t total = utils::DiskTotalBytes(dir.Path());
  const std::int64_t free = utils::DiskFreeBytes(dir.Path());
  ASSERT_GT(total, 0);
  ASSERT_GE(free, 0);
  ASSERT_LE(free, total);
  // Missing folders, doubled and trailing slashes, a file and a path below a file all lead back to
  // dir, whose volume answered above.
  for (const std::string& path : {dir / "missing/deeper/still", dir.Path() + "//missing//x/",
                                  dir / "file", dir / "file/below"}) {
    EXPECT_EQ(utils::DiskTotalBytes(path), total) << path;
    // Other programs may write meanwhile; the same volume answers nearly the same.
    EXPECT_LT(std::llabs(utils::DiskFreeBytes(path) - free), total / 100 + 1) << path;
  }
}

TEST(VolumesTest, UndeterminableAnswersMinusOne) {
  // An empty path and a relative path whose folder is missing both answer -1 rather than the
  // figures of some other volume.
  EXPECT_EQ(utils::DiskFreeBytes(""), -1);
  EXPECT_EQ(utils::DiskTotalBytes(""), -1);
  EXPECT_EQ(utils::DiskFreeBytes("no-such-relative-folder/x"), -1);
}

}  // namespace
