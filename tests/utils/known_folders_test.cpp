/*
 * Tests special folder lookups. SpecialFolderPath maps shell folder numbers to paths ending in a
 * slash, and SystemFolderPath answers without the slash. Both go through the folder service or,
 * when no fake is installed, follow HOME and the XDG variables. AppDataRootFolder and
 * UserEngineCacheRoot are tested too. ScopedSystemFolders installs a FakeSystemFolders for its
 * scope, and ScopedEnv sets or unsets a variable for its block, so each answer depends on the
 * objects alive at that point.
 */
#include "utils/known_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/fake_system_folders.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "utils/locations.h"

namespace {

using namespace platform;
using testing_support::ScopedEnv;
using testing_support::TempDir;

// An expected path of "" means the number gives no folder.
struct NumberCase {
  int number;
  std::string expected;
};

TEST(SpecialFolderPathTest, MapsShellFolderNumbersThroughTheFolderService) {
  auto fake = std::make_unique<FakeSystemFolders>();
  fake->SetHomeFolder("/h");
  fake->SetFolder(kDesktopFolder, kUserDomain, "/h/Desk");
  // Docs is set with its own trailing slash, yet numbers 5 and 46 answer /h/Docs/ with one slash,
  // and SystemFolderPath answers /h/Docs without it.
  fake->SetFolder(kDocumentsFolder, kUserDomain, "/h/Docs/");
  fake->SetFolder(kMusicFolder, kUserDomain, "/h/Music");
  fake->SetFolder(kMoviesFolder, kUserDomain, "/h/Movies");
  fake->SetFolder(kApplicationSupportFolder, kUserDomain, "/h/Support");
  fake->SetFolder(kApplicationSupportFolder, kLocalDomain, "/Local/Support");
  fake->SetFolder(kLibraryFolder, kUserDomain, "/h/Lib");
  fake->SetFolder(kCachesFolder, kUserDomain, "/h/Caches");
  fake->SetFolder(kApplicationsFolder, kUserDomain, "/h/Apps");
  fake->SetFolder(kApplicationsFolder, kLocalDomain, "/Apps");
  fake->SetFolder(kUsersFolder, kLocalDomain, "/Users");
  // Pictures is left out: a mapped number without a folder answers empty.
  ScopedSystemFolders scoped(std::move(fake));

  // Numbers 35 and 43 take the local-domain folders, and 40 the home folder. Number 39 is mapped,
  // but with no folder set it answers empty, like 2, 1, -1 and 47.
  const NumberCase cases[] = {
      {0, "/h/Desk/"},   {5, "/h/Docs/"},    {46, "/h/Docs/"},
      {13, "/h/Music/"}, {14, "/h/Movies/"}, {26, "/h/Support/"},
      {28, "/h/Lib/"},   {32, "/h/Caches/"}, {35, "/Local/Support/"},
      {38, "/h/Apps/"},  {39, ""},           {40, "/h/"},
      {43, "/Apps/"},    {62, "/Users/"},    {2, ""},
      {1, ""},           {-1, ""},           {47, ""},
  };
  for (const NumberCase& c : cases)
    EXPECT_EQ(utils::SpecialFolderPath(c.number), c.expected) << c.number;

  EXPECT_EQ(utils::SystemFolderPath(kDocumentsFolder, kUserDomain), "/h/Docs");
  // With both domains asked, the user folder /h/Apps wins over the local /Apps. An unset domain
  // and folder pair answers empty.
  EXPECT_EQ(utils::SystemFolderPath(kApplicationsFolder, kLocalDomain | kUserDomain), "/h/Apps");
  EXPECT_EQ(utils::SystemFolderPath(kLibraryFolder, kSystemDomain), "");
  EXPECT_EQ(utils::EmptyFolderPath(), "");
}

// No fake is installed here, so the answers follow the environment set below.
TEST(SpecialFolderPathTest, LinuxFoldersForAControlledHome) {
  TempDir dir;
  const std::string home = dir / "me";
  ScopedEnv homeEnv("HOME", home);
  // With XDG_CONFIG_HOME and XDG_DATA_HOME unset, numbers 26 and 28 fall back to
  // home/.local/share/. Number 32 follows the XDG_CACHE_HOME that is set.
  ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
  ScopedEnv data("XDG_DATA_HOME", std::nullopt);
  ScopedEnv cache("XDG_CACHE_HOME", dir / "cache");
  ScopedEnv desktop("XDG_DESKTOP_DIR", std::nullopt);
  const NumberCase cases[] = {
      {0, home + "/Desktop/"},
      {28, home + "/.local/share/"},
      {26, home + "/.local/share/"},
      {32, dir / "cache/"},
      {35, "/usr/local/share/"},
      {38, home + "/Applications/"},
      {43, "/opt/"},
      {62, "/home/"},
      {40, home + "/"},
      {14, home + "/Videos/"},
      {2, ""},
  };
  for (const NumberCase& c : cases)
    EXPECT_EQ(utils::SpecialFolderPath(c.number), c.expected) << c.number;
  // The folder above the system library and the user's downloads, as the engine asks for them.
  EXPECT_EQ(utils::SystemFolderPath(kLibraryFolder, kSystemDomain), "/usr/share");
  EXPECT_EQ(utils::SystemFolderPath(kDownloadsFolder, kUserDomain), home + "/Downloads");
}

// The engine's per-user places: the user's folders, or the own home the folder service names
// for a root run (whatever HOME and the XDG variables say); the all-users root is the system's,
// so that a test can move it; without one there is none.
TEST(AppDataRootFolderTest, UserOwnAndAllUsersRoots) {
  TempDir dir;
  auto fake = std::make_unique<FakeSystemFolders>();
  // The raw pointer is taken before the move so that the test can change the installed fake later.
  // It stays valid while scoped lives.
  FakeSystemFolders* folders = fake.get();
  folders->SetHomeFolder(dir / "me");
  folders->SetFolder(kLibraryFolder, kUserDomain, dir / "me/data");
  ScopedSystemFolders scoped(std::move(fake));
  {
    ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(utils::AppDataRootFolder(false), dir / "me/.config/");
  }
  {
    // A relative XDG_CONFIG_HOME is ignored just like an unset one.
    ScopedEnv config("XDG_CONFIG_HOME", "not/absolute");
    EXPECT_EQ(utils::AppDataRootFolder(false), dir / "me/.config/");
  }
  ScopedEnv config("XDG_CONFIG_HOME", dir / "cfg");
  EXPECT_EQ(utils::AppDataRootFolder(false), dir / "cfg/");
  EXPECT_EQ(utils::UserEngineCacheRoot(), dir / "me/data/");
  // Once an own home is named, both roots move under it, even though XDG_CONFIG_HOME is still set.
  folders->SetOwnEngineFilesHome(dir / "root");
  EXPECT_EQ(utils::AppDataRootFolder(false), dir / "root/.config/");
  EXPECT_EQ(utils::UserEngineCacheRoot(), dir / "root/.local/share/");

  // The all-users root stays empty until the service names a config folder.
  EXPECT_EQ(utils::AppDataRootFolder(true), "");
  folders->SetAllUsersConfigFolder(dir / "machine/etc");
  EXPECT_EQ(utils::AppDataRootFolder(true), dir / "machine/etc/");
}

TEST(AppDataRootFolderTest, RemovesOnlyAnEmptyConfigurationFolderOfThisProgram) {
  TempDir dir;
  ScopedSystemFolders scoped(std::make_unique<FakeSystemFolders>());
  ScopedEnv config("XDG_CONFIG_HOME", dir.Path());
  // The last part of the program path names the folder that AppDataRootFolder may remove.
  // SetProcessArguments(0, nullptr) at the end clears it for later tests.
  const char* argv[] = {"/somewhere/zeltstub"};
  utils::SetProcessArguments(1, argv);
  std::filesystem::create_directories(dir / "zeltstub");
  std::filesystem::create_directories(dir / "other");
  EXPECT_EQ(utils::AppDataRootFolder(false), dir.Path() + "/");
  EXPECT_FALSE(std::filesystem::exists(dir / "zeltstub"));
  EXPECT_TRUE(std::filesystem::exists(dir / "other"));

  // Once it holds a file, the same folder is kept.
  testing_support::WriteTextFile(dir / "zeltstub/keep.ini", "x");
  utils::AppDataRootFolder(false);
  EXPECT_TRUE(std::filesystem::exists(dir / "zeltstub/keep.ini"));
  utils::SetProcessArguments(0, nullptr);
}

}  // namespace
