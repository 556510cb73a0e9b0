/*
 * Checks text helpers for paths: trailing-delimiter handling, name and extension, short and long
 * forms, and resolving a relative path against a folder. ExpandFileNameIn and ResolvePath both
 * take a base folder. AppBundleFolder reads the process arguments and the current folder. Tests
 * that change the current folder or the arguments put them back at the end.
 */
#include "utils/path_text.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "utils/absolute_paths.h"
#include "utils/errors.h"
#include "utils/locations.h"

namespace {

struct TextCase {
  std::string input;
  std::string expected;
};

TEST(PathTextTest, Delimiters) {
  // A delimiter is added only to non-empty text that lacks one. ExcludeDelimiter removes a single
  // trailing "/", so "a//" keeps one.
  const TextCase include[] = {{"", ""}, {"/", "/"}, {"/a", "/a/"}, {"/a/", "/a/"}, {"a", "a/"}};
  for (const auto& c : include) EXPECT_EQ(utils::IncludeDelimiterIfAny(c.input), c.expected);
  const TextCase exclude[] = {{"", ""}, {"/a/", "/a"}, {"/a", "/a"}, {"a//", "a/"}};
  for (const auto& c : exclude) EXPECT_EQ(utils::ExcludeDelimiter(c.input), c.expected);
}

TEST(PathTextTest, NameWithoutExtensionAndExtension) {
  struct Case {
    std::string path, name, extension;
  };
  // The extension is what follows the last dot of the last component. Dots in folders and a
  // leading dot do not count, so ".profile" has no extension. A trailing dot gives an empty
  // extension and is dropped from the name.
  const Case cases[] = {
      {"/Applications/Foo.app", "Foo", "app"},
      {"a.tar.gz", "a.tar", "gz"},
      {"/x/My.app Tool.app", "My.app Tool", "app"},
      {"/x/shared.translations.English", "shared.translations", "English"},
      {"/x.d/README", "README", ""},
      {"/x/.profile", ".profile", ""},
      {"/x/.config.bak", ".config", "bak"},
      {"trailing.", "trailing", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utils::NameWithoutExtension(c.path), c.name) << c.path;
    EXPECT_EQ(utils::FileExtensionText(c.path), c.extension) << c.path;
  }
}

TEST(PathTextTest, ShortAndLongFormsAreThePath) {
  // Both forms answer the path unchanged, spaces and "~" included.
  EXPECT_EQ(utils::ShortPathName("/Program Files/x y.txt"), "/Program Files/x y.txt");
  EXPECT_EQ(utils::LongPathName("/a/B~1"), "/a/B~1");
}

TEST(ExpandFileNameInTest, ResolvesAgainstTheFolderWithoutChangingDirectory) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir / "base/sub");
  const auto before = std::filesystem::current_path();
  const std::string base = dir / "base";
  // Relative input is joined to base, and "." and ".." are collapsed. A trailing slash in the
  // input stays, an absolute input is only collapsed, and empty or "." answers base without a
  // slash.
  const TextCase cases[] = {
      {"file.txt", base + "/file.txt"},
      {"sub/../x", base + "/x"},
      {"./sub/", base + "/sub/"},
      {"../up", dir / "up"},
      {"/abs/./p", "/abs/p"},
      {"", base},
      {".", base},
  };
  for (const auto& c : cases)
    EXPECT_EQ(utils::ExpandFileNameIn(c.input, base), c.expected) << c.input;
  // A base with a trailing slash gives no doubled slash.
  EXPECT_EQ(utils::ExpandFileNameIn("x", base + "/sub/"), base + "/sub/x");
  // The current folder is never changed while resolving.
  EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST(ExpandFileNameInTest, MissingFolderIsAnIoError) {
  testing_support::TempDir dir;
  testing_support::WriteTextFile(dir / "file", "x");
  // A base that does not exist, or that is a file, raises IoError.
  EXPECT_THROW(utils::ExpandFileNameIn("x", dir / "missing"), utils::IoError);
  EXPECT_THROW(utils::ExpandFileNameIn("x", dir / "file"), utils::IoError);
}

TEST(ResolvePathTest, ExpandsAndAnchorsAtTheBase) {
  // Sets ZELT_TEST_SUB for this test only, for both variable styles below.
  testing_support::ScopedEnv sub("ZELT_TEST_SUB", "deep/er");
  EXPECT_EQ(utils::ResolvePath("./a/b", "/base"), "/base/a/b");
  EXPECT_EQ(utils::ResolvePath("a/../c", "/base/"), "/base/c");
  EXPECT_EQ(utils::ResolvePath("$ZELT_TEST_SUB/f", "/base"), "/base/deep/er/f");
  // The "%...%" form finds the variable even when its name is written in lower case.
  EXPECT_EQ(utils::ResolvePath("%zelt_test_sub%/f", "/base"), "/base/deep/er/f");
  // An absolute path ignores the base.
  EXPECT_EQ(utils::ResolvePath("/abs/x", "/base"), "/abs/x");
}

TEST(AppBundleFolderTest, CurrentFolderOrTheFolderHoldingTheBundle) {
  const auto before = std::filesystem::current_path();
  testing_support::TempDir dir;
  std::filesystem::current_path(dir.Path());
  // Here the answer is the current folder with a trailing slash.
  EXPECT_EQ(utils::AppBundleFolder(), dir.Path() + "/");

  const char* argv[] = {"/Volumes/Disk/Setup.app/Contents/MacOS/zeltstub"};
  utils::SetProcessArguments(1, argv);
  std::filesystem::current_path("/");
  // Once argument 0 lies inside Setup.app, the folder holding the bundle wins over the current
  // folder "/".
  EXPECT_EQ(utils::AppBundleFolder(), "/Volumes/Disk/");
  std::filesystem::current_path(before);
  // Clears the process arguments again so that later tests do not see the bundle path.
  utils::SetProcessArguments(0, nullptr);
}

}  // namespace
