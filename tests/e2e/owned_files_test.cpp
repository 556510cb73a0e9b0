#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "e2e/setup_bundle.h"
#include "support/as_user.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;
using testing_support::ReadTextFile;
using testing_support::WriteTextFile;

// A run as root with the user's HOME, as the elevated relaunch starts it, of a setup whose end
// writes the product's state file in full (it loads a selection saved by an installation) with
// a value the user typed. A file of root's stands where the user would like the run to write.
class OwnedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "the attack needs a run as root";
    bundle.Build();
    WriteTextFile(out + "installed.dat",
                  "$\n$\n$\n$\n$\n$\n\n\n\n\nSERIAL\nAB-12\nANAPPLYINSTALLWASCALLED\nTRUE\n");
    WriteTextFile(victim, "root's own\n");
    ::chmod(victim.c_str(), 0600);
  }

  // A revision folder below folder whose state file is a link to the victim.
  std::string PlantLinkedStateFile(const std::string& folder) {
    const std::string revision = folder + bundle.RevisionCode() + "/";
    fs::create_directories(revision + "Test Setup.app/Contents/Library");
    fs::create_symlink(victim, revision + "Test Setup.app/Contents/Library/Test Setup.dat");
    return revision;
  }
  void WriteRedirect(const std::string& root, const std::string& revision) {
    WriteTextFile(root + "Drovenpalk/Quorvandelle/Ident.Cache/" + bundle.ProductCode(),
                  revision + "\n1\n0\n");
  }
  std::string AllUsersStateFile() const {
    return bundle.AllUsersEngineCache() + bundle.RevisionCode() +
           "/Test Setup.app/Contents/Library/Test Setup.dat";
  }

  e2e::SetupBundle bundle{{"Load Feature Selections\t$OUTDIR$installed.dat"}};
  const std::string out = bundle.Root() + "/output/";
  const std::string victim = bundle.Root() + "/victim";
};

// A redirect file of another user's in root's own folders names a folder of that user's: the
// run does not take it, and the state file goes to the all-users cache, where only root may
// read what the user typed.
TEST_F(OwnedFiles, ARootRunIgnoresARedirectFileOfAnotherUser) {
  const std::string planted = PlantLinkedStateFile(bundle.HomeFolder() + "/planted/");
  WriteRedirect(bundle.RootsOwnHome() + "/.config/", planted);
  testing_support::GiveToNobody(bundle.HomeFolder());
  testing_support::GiveToNobody(bundle.RootsOwnHome() + "/.config/");

  auto run = bundle.Start({"/s", "OUTDIR=" + out});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(ReadTextFile(victim), "root's own\n");
  EXPECT_THAT(bundle.TraceLines(), Contains(HasSubstr("    Redirect file ignored: ")));
  ASSERT_TRUE(fs::exists(AllUsersStateFile()));
  EXPECT_THAT(ReadTextFile(AllUsersStateFile()), HasSubstr("\nSERIAL\nAB-12\n"));
  struct stat info {};
  ASSERT_EQ(::stat(AllUsersStateFile().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Root's own redirect file is taken, but a link where the state file goes is not written
// through: the run ends as it would, and the trace says why the state was not saved.
TEST_F(OwnedFiles, ARootRunWritesNoStateFileThroughALink) {
  const std::string revision = PlantLinkedStateFile(bundle.Root() + "/installed/");
  WriteRedirect(bundle.MachineRoot() + "/etc/", revision);

  auto run = bundle.Start({"/s", "OUTDIR=" + out});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(ReadTextFile(victim), "root's own\n");
  EXPECT_THAT(bundle.TraceLines(),
              Contains(HasSubstr("    State file not saved: Refusing to write through the link")));
  EXPECT_FALSE(fs::exists(AllUsersStateFile()));
}

}  // namespace
