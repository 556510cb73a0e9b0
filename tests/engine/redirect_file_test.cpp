#include "engine/support/redirect_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/support/trace_log.h"
#include "platform/fake_system_folders.h"
#include "support/as_user.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::WriteTextFile;

constexpr const char* kProduct = "{REDIRECTED}";

void ChownToNobody(const std::string& path) { testing_support::GiveToNobody(path); }

// The redirect files of both scopes inside a test folder; the folder a good redirect file names
// is root's, as an installation by root leaves it.
class RedirectFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "the rules for administrator runs need root";
    auto folders = std::make_unique<platform::FakeSystemFolders>();
    folders->SetAllUsersConfigFolder(dir / "machine/etc");
    installed = std::make_unique<platform::ScopedSystemFolders>(std::move(folders));
    fs::create_directories(revision);
    engine::ResetTraceLog();
    engine::SetLogFileName(dir / "trace.log");
  }
  void TearDown() override { engine::ResetTraceLog(); }

  // Writes the redirect file of the scope naming folder; answers its path.
  std::string Plant(bool allUsers, const std::string& folder) {
    const std::string path = engine::RedirectFilePath(kProduct, allUsers);
    fs::remove(path);
    WriteTextFile(path, "\xEF\xBB\xBF" + folder + "\r\n1\n0\n");
    ::chmod(path.c_str(), 0644);
    return path;
  }

  TempDir dir;
  testing_support::ScopedEnv config{"XDG_CONFIG_HOME", dir / "home/.config"};
  std::unique_ptr<platform::ScopedSystemFolders> installed;
  const std::string revision = dir / "cache/{REV}";
};

// A root run takes the file and the folder only when nobody but root can change either; a user
// could otherwise steer the run's writes into a folder of the user's choosing.
TEST_F(RedirectFileTest, ARootRunTrustsOnlyWhatRootAloneCanChange) {
  struct Case {
    const char* what;
    std::function<void(bool allUsers)> plant;
    bool taken;
  };
  const Case cases[] = {
      {"root's file naming root's folder", [this](bool all) { Plant(all, revision + "/"); }, true},
      {"a file of another user", [this](bool all) { ChownToNobody(Plant(all, revision)); }, false},
      {"a file its group may write",
       [this](bool all) { ::chmod(Plant(all, revision).c_str(), 0664); }, false},
      {"a link to root's file",
       [this](bool all) {
         const std::string path = Plant(all, revision);
         fs::rename(path, dir / "real");
         fs::create_symlink(dir / "real", path);
       },
       false},
      {"a folder of another user",
       [this](bool all) {
         fs::create_directories(dir / "mine/{REV}");
         ChownToNobody(dir / "mine/{REV}");
         Plant(all, dir / "mine/{REV}");
       },
       false},
      {"a folder every user may write",
       [this](bool all) {
         fs::create_directories(dir / "open/{REV}");
         fs::permissions(dir / "open/{REV}", fs::perms::all);
         Plant(all, dir / "open/{REV}");
       },
       false},
      {"root's folder inside a folder of another user",
       [this](bool all) {
         fs::create_directories(dir / "user/{REV}");
         ChownToNobody(dir / "user");
         ::chown((dir / "user/{REV}").c_str(), 0, 0);
         Plant(all, dir / "user/{REV}");
       },
       false},
      {"root's folder named through a link",
       [this](bool all) {
         fs::create_directory_symlink(dir / "cache", dir / "linked");
         Plant(all, dir / "linked/{REV}");
       },
       false},
  };
  for (bool allUsers : {false, true}) {
    for (const Case& c : cases) {
      c.plant(allUsers);
      EXPECT_EQ(engine::ReadRedirectFolder(kProduct, allUsers), c.taken ? revision + "/" : "")
          << c.what << (allUsers ? " (all users)" : " (user)");
      EXPECT_EQ(engine::ReadRedirectFolder(kProduct, !allUsers), "") << "the other scope";
      fs::remove(engine::RedirectFilePath(kProduct, allUsers));
      for (const char* made : {"real", "mine", "open", "user", "linked"})
        fs::remove_all(dir / made);
    }
  }
}

// A refusal leaves its reason in the trace, once however often the cache is looked up.
TEST_F(RedirectFileTest, ARefusalIsTracedOnce) {
  ChownToNobody(Plant(false, revision));
  EXPECT_EQ(engine::ReadRedirectFolder(kProduct, false), "");
  EXPECT_EQ(engine::ReadRedirectFolder(kProduct, false), "");
  const std::string trace = testing_support::ReadTextFile(dir / "trace.log");
  EXPECT_THAT(trace, ::testing::StartsWith("    Redirect file ignored: \"" +
                                           engine::RedirectFilePath(kProduct, false)));
  EXPECT_EQ(trace.find('\n'), trace.size() - 1) << trace;
}

// An ordinary user's run takes the user's own redirect file and folder.
TEST_F(RedirectFileTest, AnOrdinaryUserTakesTheUsersOwnFile) {
  const std::string mine = dir / "mine/{REV}";
  fs::create_directories(mine);
  Plant(false, mine);
  testing_support::GiveToNobody(dir.Path());
  EXPECT_TRUE(testing_support::RunAsNobody(
      [&] { return engine::ReadRedirectFolder(kProduct, false) == mine; }));
}

}  // namespace
