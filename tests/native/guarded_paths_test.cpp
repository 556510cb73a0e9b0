#include "native/guarded_paths.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

// The engine's file calls follow a directory link only where nobody but the process's user or
// root could have made it.
namespace {

namespace fs = std::filesystem;
using testing_support::ReadTextFile;
using testing_support::TempDir;
using testing_support::WriteTextFile;

constexpr uid_t kNobody = 65534;

TEST(GuardedPaths, ALinkIsFollowedOnlyWhereNoOtherUserCouldHaveMadeIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give folders and links to nobody";
  struct Case {
    const char* name;
    uid_t folderOwner;
    unsigned folderMode;
    uid_t linkOwner;
    bool followed;
  };
  const Case cases[] = {
      {"root's folder, root's link", 0, 0755, 0, true},
      {"the user's folder", kNobody, 0755, kNobody, false},
      {"root's folder anyone may write", 0, 0777, 0, false},
      {"a sticky folder, root's link", 0, 01777, 0, true},
      {"a sticky folder, the user's link", 0, 01777, kNobody, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string folder = dir / "folder", real = dir / "real";
    fs::create_directories(folder);
    fs::create_directories(real);
    ASSERT_EQ(::chown(folder.c_str(), c.folderOwner, c.folderOwner), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    fs::create_symlink(real, folder + "/link");
    ASSERT_EQ(::lchown((folder + "/link").c_str(), c.linkOwner, c.linkOwner), 0);

    utils::UniqueFd fd;
    const int error = native::GuardedCreateFile(folder + "/link/new", O_WRONLY, 0644, fd);
    EXPECT_EQ(error, c.followed ? 0 : ELOOP);
    EXPECT_EQ(fs::exists(real + "/new"), c.followed);
    EXPECT_EQ(native::GuardedMakeFolders(folder + "/link/a/b"), c.followed ? 0 : ELOOP);
    EXPECT_EQ(fs::exists(real + "/a/b"), c.followed);
    // The link itself, as the last level, is what a removal takes.
    EXPECT_EQ(native::GuardedUnlink(folder + "/link"), 0);
    EXPECT_TRUE(fs::exists(real));
  }
}

// A folder swapped for a link between two calls: the second call is not steered by it, though
// the first one opened the same path a moment before.
TEST(GuardedPaths, AFolderSwappedForALinkBetweenTwoCallsIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give folders and links to nobody";
  TempDir dir;
  const std::string users = dir / "users", real = dir / "root-only";
  fs::create_directories(users + "/sub");
  fs::create_directories(real);
  ASSERT_EQ(::chown(users.c_str(), kNobody, kNobody), 0);
  utils::UniqueFd fd;
  ASSERT_EQ(native::GuardedCreateFile(users + "/sub/a", O_WRONLY, 0644, fd), 0);
  fs::rename(users + "/sub", users + "/sub.moved");
  fs::create_symlink(real, users + "/sub");
  ASSERT_EQ(::lchown((users + "/sub").c_str(), kNobody, kNobody), 0);
  EXPECT_EQ(native::GuardedCreateFile(users + "/sub/b", O_WRONLY, 0644, fd), ELOOP);
  EXPECT_EQ(native::GuardedUnlink(users + "/sub/a"), ELOOP);
  EXPECT_TRUE(fs::is_empty(real));
  EXPECT_TRUE(fs::exists(users + "/sub.moved/a"));
}

// Links of one's own are resolved as the kernel would: relative texts, ".." levels, a link at the
// last level where a file is read or replaced; missing levels are made.
TEST(GuardedPaths, OwnLinksResolveAsTheKernelDoes) {
  TempDir dir;
  fs::create_directories(dir / "real/sub");
  WriteTextFile(dir / "real/sub/settings.ini", "old");
  fs::create_symlink("real/sub/../sub", dir / "relative");
  fs::create_symlink("settings.ini", dir / "real/sub/alias.ini");

  bool missing = true;
  EXPECT_EQ(native::GuardedReadFile(dir / "relative/alias.ini", missing), "old");
  EXPECT_FALSE(missing);
  native::GuardedReplaceFile(dir / "relative/alias.ini", "new");
  EXPECT_EQ(ReadTextFile(dir / "real/sub/settings.ini"), "new");
  EXPECT_TRUE(fs::is_symlink(dir / "real/sub/alias.ini"));
  // A generated file is never written through a link at its name.
  EXPECT_THROW(native::GuardedReplaceFile(dir / "real/sub/alias.ini", "x", 0644, true),
               std::exception);
  EXPECT_EQ(ReadTextFile(dir / "real/sub/settings.ini"), "new");

  EXPECT_EQ(native::GuardedReadFile(dir / "relative/none.ini", missing), "");
  EXPECT_TRUE(missing);
  EXPECT_EQ(native::GuardedMakeFolders(dir / "relative/x/y/z"), 0);
  EXPECT_TRUE(fs::is_directory(dir / "real/sub/x/y/z"));
  EXPECT_EQ(native::GuardedRename(dir / "relative/x", dir / "moved"), 0);
  EXPECT_TRUE(fs::is_directory(dir / "moved/y/z"));
  EXPECT_EQ(native::GuardedRemoveFolder(dir / "moved/y/z"), 0);
  EXPECT_FALSE(fs::exists(dir / "moved/y/z"));
}

}  // namespace
