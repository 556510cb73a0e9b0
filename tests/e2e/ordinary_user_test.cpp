#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/setup_bundle.h"
#include "support/as_user.h"
#include "support/folder_snapshot.h"
#include "support/local_web_server.h"
#include "support/temp_dir.h"
#include "utils/process_runner.h"

// Setups run by an ordinary user (the tests drop from root to nobody), on a machine whose
// all-users places (below the test runtime's machine root) only root may write: the user's runs
// keep every file of the engine in the user's own places and install, repair and remove there;
// what a root run installed stays root's, untouched.
namespace {

namespace fs = std::filesystem;
using testing::Contains;
using testing::HasSubstr;
using testing_support::FolderSnapshot;
using testing_support::ReadTextFile;
using testing_support::WriteTextFile;

constexpr const char* kUsersScope = "    Engine files kept for this user: ";

bool CanRunAsNobody(std::string& why) {
  if (::geteuid() != 0)
    why = "needs root to drop to the user nobody";
  else if (::access("/usr/bin/setpriv", X_OK) != 0)
    why = "/usr/bin/setpriv is not installed";
  return why.empty();
}

// The files below a folder (folders left out), with their bytes.
std::vector<std::string> FilesBelow(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& [path, kind] : FolderSnapshot(folder))
    if (kind != "folder") files.push_back(path);
  return files;
}

// The maintenance sample of examples/.
class MaintenanceBundle : public testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(bundle.SourceFolder());
    fs::copy(fs::path(ZELT_SOURCE_DIR) / "examples/maintenance", bundle.SourceFolder(),
             fs::copy_options::recursive);
    bundle.Build({"--sources-marker"});
  }

  std::string Distributed() const {
    return bundle.Root() + "/out/Maintenance Sample.app/Contents/MacOS/zeltstub";
  }
  std::string RevisionFolder(const std::string& cache) const {
    return cache + "{3E5A7C9B-2D4F-4B6A-8C1E-5F7A9B3D2C24}/";
  }

  e2e::SetupBundle bundle;
};

class OrdinaryUser : public MaintenanceBundle {
 protected:
  void SetUp() override {
    std::string why;
    if (!CanRunAsNobody(why)) GTEST_SKIP() << why;
    MaintenanceBundle::SetUp();
  }

  e2e::SetupBundle::Run RunAsUser(const std::string& program, std::vector<std::string> args) {
    args.insert(args.begin(), "/s");
    return bundle.StartAsNobody(args, false, program);
  }
  // A root run with a temporary folder of its own, so that its target is not the user's.
  e2e::SetupBundle::Run RunAsRoot() {
    return bundle.StartProgram(
        "/usr/bin/env", {"TMPDIR=" + RootsTemp(), Distributed(), "/s", "/l=" + bundle.TracePath()},
        true);
  }
  std::string RootsTemp() const { return bundle.Root() + "/roots-tmp"; }
  std::string Target() const { return bundle.TempFolder() + "/Maintenance Sample/"; }
  std::string UsersRedirect() const {
    return bundle.UsersRedirectFolder() + "{8A2D4C6E-1B3F-4A5C-9E7D-0F2A4C6E8B13}";
  }

  // Install, a second start (a repair: the maintenance page, every file put back), a remove
  // from the kept copy: all in the user's places, nothing left there at the end.
  void InstallRepairAndRemoveAsUser() {
    const std::string readme = ReadTextFile(bundle.SourceFolder() + "/data/readme.txt");
    const std::string guide = ReadTextFile(bundle.SourceFolder() + "/data/docs/guide.txt");
    fs::create_directories(bundle.UsersEngineCache());

    auto run = RunAsUser(Distributed(), {});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(bundle.TraceLines(), Contains(HasSubstr(kUsersScope)));
    EXPECT_EQ(ReadTextFile(Target() + "readme.txt"), readme);
    const std::string copy =
        RevisionFolder(bundle.UsersEngineCache()) + "Maintenance Sample.app/Contents/";
    ASSERT_TRUE(fs::is_regular_file(copy + "Library/instance.dat"));
    EXPECT_EQ(ReadTextFile(UsersRedirect()),
              RevisionFolder(bundle.UsersEngineCache()) + "\n2\n1\n");

    WriteTextFile(Target() + "readme.txt", "changed by the user");
    fs::remove(Target() + "docs/guide.txt");
    run = RunAsUser(Distributed(), {});
    // Only the maintenance page's repair replaces a file the user changed since (an install
    // keeps it: "the source is not newer").
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ReadTextFile(Target() + "readme.txt"), readme);
    EXPECT_EQ(ReadTextFile(Target() + "docs/guide.txt"), guide);

    run = RunAsUser(copy + "MacOS/zeltstub", {"REMOVE=TRUE"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(fs::exists(Target()));
    EXPECT_EQ(FilesBelow(bundle.UsersEngineCache()), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(UsersRedirect()));
  }
};

TEST_F(OrdinaryUser, InstallsRepairsAndRemovesInTheirOwnPlaces) {
  InstallRepairAndRemoveAsUser();
  EXPECT_EQ(FilesBelow(bundle.MachineRoot()), std::vector<std::string>{});
}

// Root's installation of the same product (its undo logs, copy and redirect in the all-users
// places) is neither walked, appended to nor removed by the user's runs, and locks nobody out.
TEST_F(OrdinaryUser, ARootInstallationStaysRootsAndLocksNobodyOut) {
  fs::create_directories(RootsTemp());
  auto run = RunAsRoot();
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const auto roots = FolderSnapshot(bundle.MachineRoot());
  const auto rootsTarget = FolderSnapshot(RootsTemp() + "/Maintenance Sample");
  ASSERT_TRUE(fs::is_regular_file(RevisionFolder(bundle.AllUsersEngineCache()) +
                                  "Maintenance Sample.app/Contents/Library/instance.dat"));
  fs::remove(bundle.TracePath());  // root's: the user's runs start one of their own

  InstallRepairAndRemoveAsUser();
  EXPECT_THAT(bundle.TraceLines(), Contains(HasSubstr("Installed for all users, which this run may "
                                                      "not change; not taken as this user's")));
  EXPECT_EQ(FolderSnapshot(bundle.MachineRoot()), roots);
  EXPECT_EQ(FolderSnapshot(RootsTemp() + "/Maintenance Sample"), rootsTarget);
}

// A root run that kept the user's HOME (as the relaunch with administrator rights and sudo -E
// do) keeps its engine files in root's own places: a state file the user planted in the
// per-user cache of that HOME does not steer root's undo logs, copy or redirect below it, and
// root's remove takes everything away again.
TEST_F(MaintenanceBundle, ARootRunWithAUsersHomeWritesNothingBelowIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  const std::string planted = RevisionFolder(bundle.UsersEngineCache()) +
                              "Maintenance Sample.app/Contents/Library/Maintenance Sample.dat";
  WriteTextFile(planted, "");
  testing_support::GiveToNobody(bundle.HomeFolder());
  const auto home = FolderSnapshot(bundle.HomeFolder());

  auto run = bundle.StartProgram(Distributed(), {"/s"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string copy =
      RevisionFolder(bundle.AllUsersEngineCache()) + "Maintenance Sample.app/Contents/";
  ASSERT_TRUE(fs::is_regular_file(copy + "Library/instance.dat"));
  EXPECT_EQ(FolderSnapshot(bundle.HomeFolder()), home);

  run = bundle.StartProgram(copy + "MacOS/zeltstub", {"/s", "REMOVE=TRUE"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_FALSE(fs::exists(bundle.TempFolder() + "/Maintenance Sample"));
  EXPECT_EQ(FilesBelow(bundle.MachineRoot()), std::vector<std::string>{});
  EXPECT_EQ(FolderSnapshot(bundle.HomeFolder()), home);
}

// A web build that keeps no sources (#CACHESOURCES# FALSE), run by an ordinary user: the
// downloaded block goes at the end of the run (from the user's cache, where it was placed), the
// installed copy stays.
TEST(OrdinaryUserWebBuild, KeepsOnlyTheCopyWithoutCachedSources) {
  std::string why;
  if (!CanRunAsNobody(why)) GTEST_SKIP() << why;
  testing_support::LocalWebServer web;
  if (!web.Available()) GTEST_SKIP() << web.Why();
  if (::access("/usr/bin/7zz", X_OK) != 0) GTEST_SKIP() << "/usr/bin/7zz is not installed";
  testing_support::TempDir blockSource;
  WriteTextFile(blockSource.Path() + "/Part1/app/one.txt", "one");
  utils::ChildCommand archiver;
  archiver.executable = "/usr/bin/7zz";
  archiver.arguments = {"a", "-t7z", web.Root() + "/blocks/Part1.7zip", "Part1"};
  archiver.workingFolder = blockSource.Path();
  fs::create_directories(web.Root() + "/blocks");
  ASSERT_EQ(utils::RunChild(archiver).rawStatus, 0);
  e2e::SetupBundle bundle(
      {"Set Variable\tTARGETDIR\t$TARGET$", "Web Media Block\tPart1\t$URL$",
       "@Part1\t" + std::string(e2e::kInstallFilesLine), "Apply Changes\t\tRESULT\tTRUE\tFALSE"},
      {"build_mode = WEB", "compiler.CACHESOURCES = FALSE",
       "media_move = Part1 | app/one.txt | bin", "install_files.1 = bin/one.txt"});
  bundle.Build();
  const std::string target = bundle.Root() + "/programs/Product";

  auto run =
      bundle.StartAsNobody({"/s", "TARGET=" + target, "URL=" + web.HttpUrl("/blocks/Part1.7zip")});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(ReadTextFile(target + "/one.txt"), "one");
  std::vector<std::string> kept;
  for (const auto& entry :
       fs::directory_iterator(bundle.UsersEngineCache() + bundle.RevisionCode()))
    kept.push_back(entry.path().filename().string());
  std::sort(kept.begin(), kept.end());
  // The copy and the web build's marker beside it; no block.
  EXPECT_EQ(kept, (std::vector<std::string>{"Test Setup.app", bundle.ProductCode()}));
  EXPECT_EQ(FilesBelow(bundle.MachineRoot()), std::vector<std::string>{});
}

}  // namespace
