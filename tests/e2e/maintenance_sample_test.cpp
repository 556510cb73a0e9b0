#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/setup_bundle.h"
#include "support/folder_snapshot.h"
#include "support/temp_dir.h"

// The maintenance sample of examples/ as its README tells a user to use it: built with the
// sources marker, installed silently, started again to repair, then removed from the copy the
// engine cache keeps; at the end nothing of it is left.
namespace {

namespace fs = std::filesystem;
using testing_support::FolderSnapshot;
using testing_support::ReadTextFile;

class MaintenanceSample : public testing::Test {
 protected:
  MaintenanceSample() {
    fs::remove_all(bundle.SourceFolder());
    fs::copy(fs::path(ZELT_SOURCE_DIR) / "examples/maintenance", bundle.SourceFolder(),
             fs::copy_options::recursive);
    bundle.Build({"--sources-marker"});
  }

  e2e::SetupBundle::Run Run(const std::string& program, std::vector<std::string> args) {
    args.insert(args.begin(), "/s");
    return bundle.StartProgram(program, args);
  }
  std::string Distributed() const {
    return bundle.Root() + "/out/Maintenance Sample.app/Contents/MacOS/zeltstub";
  }
  // The tests run as root: the product's copy lies in the engine cache for all users.
  std::string RevisionFolder() const {
    return bundle.AllUsersEngineCache() + "{3E5A7C9B-2D4F-4B6A-8C1E-5F7A9B3D2C24}/";
  }
  std::string Target() const { return bundle.TempFolder() + "/Maintenance Sample/"; }

  e2e::SetupBundle bundle;
};

TEST_F(MaintenanceSample, InstallsRepairsAndRemovesLeavingNothing) {
  const auto temporary = FolderSnapshot(bundle.TempFolder());
  const std::string readme = ReadTextFile(bundle.SourceFolder() + "/data/readme.txt");
  const std::string guide = ReadTextFile(bundle.SourceFolder() + "/data/docs/guide.txt");

  auto run = Run(Distributed(), {});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(ReadTextFile(Target() + "readme.txt"), readme);
  EXPECT_EQ(ReadTextFile(Target() + "docs/guide.txt"), guide);
  const std::string copy = RevisionFolder() + "Maintenance Sample.app/Contents/";
  ASSERT_TRUE(fs::is_regular_file(copy + "Library/instance.dat"));

  // A repair puts back what the user changed or deleted.
  testing_support::WriteTextFile(Target() + "readme.txt", "changed by the user");
  fs::remove(Target() + "docs/guide.txt");
  run = Run(Distributed(), {});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(ReadTextFile(Target() + "readme.txt"), readme);
  EXPECT_EQ(ReadTextFile(Target() + "docs/guide.txt"), guide);

  // The remove, started from the kept copy as the uninstall link does.
  run = Run(copy + "MacOS/zeltstub", {"REMOVE=TRUE"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_FALSE(fs::exists(Target()));
  EXPECT_FALSE(fs::exists(RevisionFolder()));
  // Of the machine's folders only the shared ones that hold every product's files stay, empty.
  std::vector<std::string> files;
  for (const auto& [path, kind] : FolderSnapshot(bundle.MachineRoot()))
    if (kind != "folder") files.push_back(path);
  EXPECT_EQ(files, std::vector<std::string>{});
  EXPECT_EQ(FolderSnapshot(bundle.TempFolder()), temporary);
}

}  // namespace
