/*
 * Checks IsFolderOrBelow, which says whether a path is a folder or lies below it, comparing whole
 * path components and letter case. It also checks FileSystemIgnoresCase on the temporary disk.
 */
#include "utils/path_prefix.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace {

TEST(PathPrefix, AFolderHoldsOnlyPathsBelowItByWholeComponents) {
  testing_support::TempDir dir;
  // The canonical root is used so that every case spells the temporary folder the same way.
  const std::string root = std::filesystem::canonical(dir.Path()).string();
  std::filesystem::create_directories(root + "/Apps/Acme");
  struct Case {
    std::string path, folder;
    bool below;
  };
  // Trailing slashes on either side do not matter, and "/App" is no prefix of "/Apps". A path need
  // not exist, and an empty path is below nothing.
  const Case cases[] = {
      {root + "/Apps/Acme/", root + "/Apps", true},
      {root + "/Apps/Acme", root + "/Apps/", true},
      {root + "/Apps/", root + "/Apps", true},        // the folder itself
      {root + "/Apps/Acme/", root + "/App", false},   // a text prefix only
      {root + "/Apps/Acme/", root + "/APPS", false},  // names differ on a case-sensitive disk
      {root + "/Apps", root + "/Apps/Acme", false},
      {root + "/Apps/New/Deeper/", root + "/Apps/New", true},  // below, not existing yet
      {"/anything/", "/", true},
      {"", root, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + " in " + c.folder);
    EXPECT_EQ(utils::IsFolderOrBelow(c.path, c.folder), c.below);
  }
  // The "/APPS" case holds only because this disk does not ignore case.
  EXPECT_FALSE(utils::FileSystemIgnoresCase(root + "/Apps/Acme"));
}

}  // namespace
