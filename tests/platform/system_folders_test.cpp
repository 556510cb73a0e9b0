/*
 * Tests the folder look-up of LinuxSystemFolders. It covers the XDG-style rules applied to HOME,
 * the XDG_* variables and user-dirs.dirs, the domain masks, and an optional machine root under
 * which every machine-wide folder moves. The fixture gives each test a private home with every XDG
 * variable unset, so results depend only on what the test sets. ScopedSystemFolders swaps the
 * process-wide instance for a fake and restores it. The last test runs only as root and checks
 * whether the all-users places are writable for root and for the user nobody.
 */
#include "platform/system_folders.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "platform/fake_system_folders.h"
#include "platform/linux_system_folders.h"
#include "support/as_user.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

using namespace platform;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using Paths = std::vector<std::string>;

// A home folder of the test's own with no XDG settings at all.
class LinuxSystemFoldersTest : public ::testing::Test {
 protected:
  // Members are built in declaration order: dir, then home, then the ScopedEnv guards that set
  // HOME and unset the XDG variables, and folders last. The guards undo their changes when the
  // fixture is torn down.
  TempDir dir;
  std::string home = dir / "home";
  ScopedEnv homeEnv{"HOME", home};
  ScopedEnv config{"XDG_CONFIG_HOME", std::nullopt};
  ScopedEnv data{"XDG_DATA_HOME", std::nullopt};
  ScopedEnv cache{"XDG_CACHE_HOME", std::nullopt};
  ScopedEnv desktop{"XDG_DESKTOP_DIR", std::nullopt};
  ScopedEnv pictures{"XDG_PICTURES_DIR", std::nullopt};
  LinuxSystemFolders folders;
};

TEST_F(LinuxSystemFoldersTest, DefaultsBelowTheHomeFolder) {
  struct Case {
    int kind;
    unsigned mask;
    Paths expected;
  };
  // The domain bits add folders in the fixed order user, local, system, however the mask is
  // written, and kMoviesFolder maps to Videos. A domain without a folder of that kind adds
  // nothing. The network domain and the bare kind 2 in the user domain give empty lists.
  const Case cases[] = {
      {kApplicationsFolder, kUserDomain, {home + "/Applications"}},
      {kApplicationsFolder, kLocalDomain, {"/opt"}},
      {kApplicationsFolder, kSystemDomain, {}},
      {kLibraryFolder, kUserDomain, {home + "/.local/share"}},
      {kLibraryFolder,
       kUserDomain | kLocalDomain | kSystemDomain,
       {home + "/.local/share", "/usr/local/share", "/usr/share"}},
      {kLibraryFolder, kSystemDomain | kUserDomain, {home + "/.local/share", "/usr/share"}},
      {kUsersFolder, kLocalDomain, {"/home"}},
      {kUsersFolder, kUserDomain, {}},
      {kDocumentsFolder, kUserDomain, {home + "/Documents"}},
      {kDesktopFolder, kUserDomain, {home + "/Desktop"}},
      {kCachesFolder, kUserDomain | kLocalDomain, {home + "/.cache", "/var/cache"}},
      {kApplicationSupportFolder, kLocalDomain, {"/usr/local/share"}},
      {kDownloadsFolder, kUserDomain, {home + "/Downloads"}},
      {kMoviesFolder, kUserDomain, {home + "/Videos"}},
      {kMusicFolder, kUserDomain, {home + "/Music"}},
      {kPicturesFolder, kUserDomain, {home + "/Pictures"}},
      {kDocumentsFolder, kLocalDomain | kNetworkDomain, {}},
      {2, kUserDomain, {}},
  };
  for (const Case& c : cases) {
    // Streaming kind and mask names the failing case, since the loop alone would report only this
    // line.
    EXPECT_EQ(folders.SearchPaths(c.kind, c.mask), c.expected) << c.kind << " in " << c.mask;
  }
  EXPECT_EQ(folders.HomeFolder(), home);
}

// The seam of the tests that run as root: every machine-wide folder moves below the root given,
// the user's folders stay where they are.
TEST_F(LinuxSystemFoldersTest, AMachineRootHoldsEveryMachineWideFolder) {
  EXPECT_EQ(folders.AllUsersConfigFolder(), "/etc");
  // The root's trailing slash is dropped, so paths join with a single slash, and a root of "/"
  // behaves as no root at all.
  const LinuxSystemFolders moved(dir / "machine/");
  const std::string root = dir / "machine";
  EXPECT_EQ(moved.AllUsersConfigFolder(), root + "/etc");
  // The user's own folder stays below HOME while the local and system folders move below the root.
  EXPECT_EQ(
      moved.SearchPaths(kApplicationSupportFolder, kUserDomain | kLocalDomain | kSystemDomain),
      (Paths{home + "/.local/share", root + "/usr/local/share", root + "/usr/share"}));
  EXPECT_EQ(moved.SearchPaths(kApplicationsFolder, kUserDomain | kLocalDomain),
            (Paths{home + "/Applications", root + "/opt"}));
  EXPECT_EQ(moved.SearchPaths(kUsersFolder, kLocalDomain), Paths{root + "/home"});
  EXPECT_EQ(moved.HomeFolder(), home);
  EXPECT_EQ(LinuxSystemFolders("/").AllUsersConfigFolder(), "/etc");
}

TEST_F(LinuxSystemFoldersTest, XdgBaseFoldersMustBeAbsolute) {
  // A trailing slash is trimmed from an absolute XDG base. A relative base is ignored and the
  // default below HOME is used instead.
  ScopedEnv dataHome("XDG_DATA_HOME", dir / "data/");
  ScopedEnv cacheHome("XDG_CACHE_HOME", "relative/cache");
  EXPECT_EQ(folders.SearchPaths(kApplicationSupportFolder, kUserDomain), Paths{dir / "data"});
  EXPECT_EQ(folders.SearchPaths(kCachesFolder, kUserDomain), Paths{home + "/.cache"});
}

TEST_F(LinuxSystemFoldersTest, UserDirsFileThenEnvironmentThenDefault) {
  ScopedEnv configHome("XDG_CONFIG_HOME", dir / "config");
  // A name the file gives wins over the environment, and the environment is used only for names
  // the file lacks, here PICTURES. $HOME expands and trailing slashes go. A relative path falls
  // back to the default below HOME, and the last line for a name is the one that counts.
  testing_support::WriteTextFile(dir / "config/user-dirs.dirs",
                                 "# written by xdg-user-dirs-update\n"
                                 "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                 "XDG_DOWNLOAD_DIR=\"/srv/downloads/\"\n"
                                 "XDG_MUSIC_DIR=\"relative/music\"\n"
                                 "  XDG_VIDEOS_DIR=\"$HOME/Filme\"\n"
                                 "XDG_VIDEOS_DIR=\"$HOME/Videos2\"\n");
  ScopedEnv desktopEnv("XDG_DESKTOP_DIR", "/ignored/when/the/file/has/it");
  ScopedEnv picturesEnv("XDG_PICTURES_DIR", "/srv/pictures");
  EXPECT_EQ(folders.SearchPaths(kDesktopFolder, kUserDomain), Paths{home + "/Schreibtisch"});
  EXPECT_EQ(folders.SearchPaths(kDownloadsFolder, kUserDomain), Paths{"/srv/downloads"});
  EXPECT_EQ(folders.SearchPaths(kMusicFolder, kUserDomain), Paths{home + "/Music"});
  EXPECT_EQ(folders.SearchPaths(kMoviesFolder, kUserDomain), Paths{home + "/Videos2"});
  EXPECT_EQ(folders.SearchPaths(kPicturesFolder, kUserDomain), Paths{"/srv/pictures"});
  EXPECT_EQ(folders.SearchPaths(kDocumentsFolder, kUserDomain), Paths{home + "/Documents"});
}

TEST_F(LinuxSystemFoldersTest, HomeFromPasswordDatabaseWithoutHomeVariable) {
  // Without HOME, the home comes from the password entry of the real user id, with a trailing
  // slash trimmed unless the path is "/" itself.
  ScopedEnv noHome("HOME", std::nullopt);
  const passwd* entry = ::getpwuid(::getuid());
  ASSERT_NE(entry, nullptr);
  std::string expected = entry->pw_dir;
  if (expected.size() > 1 && expected.back() == '/') expected.pop_back();
  EXPECT_EQ(folders.HomeFolder(), expected);
}

TEST(ScopedSystemFoldersTest, InstallsAndRestores) {
  const SystemFolders* real = &CurrentSystemFolders();
  {
    // The fake answers only what was set on it. Both set domains come back in user-then-system
    // order, and an unset domain gives an empty list. The scope takes the unique_ptr by move.
    auto fake = std::make_unique<FakeSystemFolders>();
    fake->SetHomeFolder("/fake/home");
    fake->SetFolder(kDesktopFolder, kUserDomain, "/fake/desk");
    fake->SetFolder(kDesktopFolder, kSystemDomain, "/fake/sysdesk");
    ScopedSystemFolders scoped(std::move(fake));
    EXPECT_EQ(CurrentSystemFolders().HomeFolder(), "/fake/home");
    EXPECT_EQ(CurrentSystemFolders().SearchPaths(kDesktopFolder, kUserDomain | kSystemDomain),
              (Paths{"/fake/desk", "/fake/sysdesk"}));
    EXPECT_TRUE(CurrentSystemFolders().SearchPaths(kDesktopFolder, kLocalDomain).empty());
  }
  EXPECT_EQ(&CurrentSystemFolders(), real);
}

}  // namespace

// Which scope of the engine's files a run may take: root writes the all-users places and keeps
// its own files below root's home (from the user database, below the machine root), never below
// HOME; any other user takes the all-users scope only where both places let it make entries.
// The answer is decided once per object (so once per run).
TEST_F(LinuxSystemFoldersTest, TheAllUsersPlacesAreOpenToARunThatMayWriteThem) {
  // Skipped unless the effective user is root, because the checks switch to nobody through
  // RunAsNobody.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to drop to the user nobody";
  const std::string machine = dir / "machine";
  std::filesystem::create_directories(machine + "/etc");
  // Opening the temporary folder to everyone lets nobody reach the machine root below it.
  std::filesystem::permissions(dir.Path(), std::filesystem::perms::all);
  const LinuxSystemFolders asRoot(machine);
  // For root the places are writable, and its own engine files home is root's passwd home placed
  // below the machine root rather than HOME.
  EXPECT_TRUE(asRoot.AllUsersPlacesOfThisRun().writable);
  EXPECT_EQ(asRoot.OwnEngineFilesHome(), machine + ::getpwuid(0)->pw_dir);

  // Root's machine: /etc exists, /usr/local/share not yet; the nearest folder is the one asked.
  EXPECT_TRUE(testing_support::RunAsNobody([&] {
    // With /usr/local/share missing, the refusal names the machine root itself, and nobody gets no
    // own engine files home.
    const AllUsersPlaces places = LinuxSystemFolders(machine).AllUsersPlacesOfThisRun();
    return !places.writable && places.reason == machine + ": Permission denied" &&
           LinuxSystemFolders(machine).OwnEngineFilesHome().empty();
  }));
  std::filesystem::create_directories(machine + "/usr/local/share");
  // Once /usr belongs to nobody, the refusal moves on to /etc, which nobody still cannot write.
  testing_support::GiveToNobody(machine + "/usr");
  EXPECT_TRUE(testing_support::RunAsNobody([&] {
    const AllUsersPlaces places = LinuxSystemFolders(machine).AllUsersPlacesOfThisRun();
    return !places.writable && places.reason == machine + "/etc: Permission denied";
  }));
  testing_support::GiveToNobody(machine + "/etc");
  EXPECT_TRUE(testing_support::RunAsNobody([&] {
    // Taking write permission from /etc after the first query shows the stored answer: decided
    // still says writable, while a fresh object built afterwards says not.
    const LinuxSystemFolders decided(machine);
    if (!decided.AllUsersPlacesOfThisRun().writable) return false;
    std::filesystem::permissions(
        machine + "/etc", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    return decided.AllUsersPlacesOfThisRun().writable &&
           !LinuxSystemFolders(machine).AllUsersPlacesOfThisRun().writable;
  }));
}
