#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/setup_bundle.h"
#include "support/folder_snapshot.h"

// A root run installs into a folder an ordinary user owns (nobody here): a directory link the
// user plants there, before the install or before the uninstall, never takes the run into a
// folder only root may change. The user's own run still installs through a link the user made.
namespace {

namespace fs = std::filesystem;
using testing::Contains;
using testing::HasSubstr;
using testing_support::FolderSnapshot;
using testing_support::ReadTextFile;
using testing_support::WriteTextFile;

constexpr uid_t kNobody = 65534;

class PlantedLinks : public testing::Test {
 protected:
  PlantedLinks()
      : bundle(e2e::InstallOrUninstallScript(
                   {e2e::kInstallFilesLine,
                    "Edit INI File\t$TARGET$\tsettings.ini\t0\tmain\tname\tinstalled"},
                   "$RESULT$"),
               {"install_files.1 = a.txt", "install_files.1 = docs/b.txt | docs"}) {
    WriteTextFile(bundle.SourceFolder() + "/data/a.txt", "the setup's a");
    WriteTextFile(bundle.SourceFolder() + "/data/docs/b.txt", "the setup's b");
    bundle.Build();
    // Root's folder, with files of the names the setup installs.
    WriteTextFile(rootOnly + "/a.txt", "root's a");
    WriteTextFile(rootOnly + "/docs/b.txt", "root's b");
    WriteTextFile(rootOnly + "/settings.ini", "[main]\r\nname=root\r\n");
    fs::permissions(rootOnly, static_cast<fs::perms>(0700));
    fs::create_directories(home);
    Chown(home);
  }

  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root and the user nobody";
  }

  // What the user does: the entry belongs to nobody (a link itself, not what it names).
  static void Chown(const std::string& path) {
    ASSERT_EQ(::lchown(path.c_str(), kNobody, kNobody), 0) << path;
  }
  void Plant(const std::string& linkTarget, const std::string& at) {
    fs::create_symlink(linkTarget, at);
    Chown(at);
  }
  e2e::SetupBundle::Run Run(std::vector<std::string> extra = {}) {
    fs::remove(out);
    std::vector<std::string> args = {"/s", "TARGET=" + app, "OUT=" + out, "NATIVE_OVERWRITE=ALWAYS",
                                     "NATIVE_OVERWRITE_OLDER=TRUE"};
    args.insert(args.end(), extra.begin(), extra.end());
    return bundle.Start(args);
  }
  // The user's folder as the root install left it: owned by the user.
  void InstallIntoTheUsersFolder() {
    fs::create_directories(app);
    Chown(app);
    ASSERT_EQ(Run().exitCode, 0);
    ASSERT_EQ(ReadTextFile(app + "/docs/b.txt"), "the setup's b");
    Chown(app + "/docs");
  }

  void UninstallAfterTheUserSwapped(const std::string& folder, const std::string& linkTarget) {
    InstallIntoTheUsersFolder();
    const auto before = FolderSnapshot(rootOnly);
    fs::rename(folder, folder + ".moved");
    Plant(linkTarget, folder);
    auto run = Run({"UNINSTALL=1"});
    // The removals refused there are failures a silent run could ask nobody about: the run says
    // so rather than report a whole uninstall.
    EXPECT_EQ(run.exitCode, 17) << run.output;
    EXPECT_EQ(ReadTextFile(out), "ERROR\n");
    EXPECT_EQ(FolderSnapshot(rootOnly), before);
    EXPECT_THAT(bundle.TraceLines(), Contains(HasSubstr("Not followed, a link another user")));
  }

  e2e::SetupBundle bundle;
  std::string rootOnly = bundle.Root() + "/root-only";
  std::string home = bundle.Root() + "/user";
  std::string app = home + "/App";
  std::string out = bundle.Root() + "/out.txt";
};

TEST_F(PlantedLinks, AnInstallNeverWritesThroughALinkTheUserPlanted) {
  const auto before = FolderSnapshot(rootOnly);
  fs::create_directories(app);
  Chown(app);
  Plant(rootOnly + "/docs", app + "/docs");
  Plant(rootOnly + "/settings.ini", app + "/settings.ini");
  Run();
  EXPECT_EQ(FolderSnapshot(rootOnly), before);
  EXPECT_THAT(bundle.TraceLines(), Contains(HasSubstr("Not followed, a link another user")));
}

// After the install the user swaps a folder of the product, or the product's folder itself, for
// a link to root's folder: the uninstall deletes and rewrites nothing there.
TEST_F(PlantedLinks, AnUninstallNeverDeletesThroughALinkTheUserPlantedBelowTheProduct) {
  UninstallAfterTheUserSwapped(app + "/docs", rootOnly + "/docs");
}

TEST_F(PlantedLinks, AnUninstallNeverDeletesThroughALinkThatReplacedTheProductFolder) {
  UninstallAfterTheUserSwapped(app, rootOnly);
}

// The user's own run may install into a folder that is a link the user made.
TEST_F(PlantedLinks, TheUsersOwnRunInstallsThroughTheUsersOwnLink) {
  const std::string real = home + "/real";
  fs::create_directories(real);
  Chown(real);
  Plant(real, app);
  // The user's folder as the user keeps it (the harness opens the test's folders to everyone).
  auto run =
      bundle.StartAsNobody({"-c", "chmod 0755 \"$0\" && exec \"$@\"", home, bundle.Executable(),
                            "/l=" + bundle.TracePath(), "/s", "TARGET=" + app, "OUT=" + out},
                           true, "/bin/sh");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(ReadTextFile(out), "COMPLETE\n");
  EXPECT_EQ(ReadTextFile(real + "/docs/b.txt"), "the setup's b");
}

}  // namespace
