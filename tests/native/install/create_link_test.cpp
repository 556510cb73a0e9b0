/*
 * Tests the "Create Link" native action through the NativeActionTest fixture, with a file
 * target.txt in the test folder as the link target. A run passes five fields: the link path, the
 * target, TRUE for a symbolic or FALSE for a hard link, an empty field, and a flag that leaves an
 * existing entry out of the undo records. Each test makes links and checks that they resolve to
 * the target. It then walks the undo records with native::ProcessNativeUninstall, either as the
 * run's rollback or as an uninstall after the backups were committed, and checks what the walk put
 * back or removed.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "native/install/native_action_fixture.h"
#include "native/install/undo_walk.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadTextFile;
using testing_support::WriteTextFile;

class CreateLinkTest : public testing_support::NativeActionTest {
 protected:
  // Every test needs the target to exist before its first link is made.
  CreateLinkTest() { WriteTextFile(dir / "target.txt", "target"); }
  // Passes the action name, so each test gives only the fields.
  bool Run(const std::vector<std::string>& fields) {
    return NativeActionTest::Run("Create Link", fields);
  }
};

// Each case: a link made where nothing was, in a missing folder, or over a user's file.
struct LinkCase {
  const char* name;
  bool symbolic;
  bool overUsersFile;
  // A run passes it as the fifth field, after an empty fourth one.
  bool keepExistingFlag;  // field 4: no undo entry when something is there already
};

TEST_F(CreateLinkTest, LinksAreMadeAndARollbackGivesBackWhatTheyReplaced) {
  for (const LinkCase& c : {LinkCase{"symbolic", true, false, false},
                            LinkCase{"hard in a new folder", false, false, false},
                            LinkCase{"symbolic over a file", true, true, false},
                            LinkCase{"hard over a file", false, true, false},
                            LinkCase{"symbolic over a file, flag", true, true, true}}) {
    SCOPED_TRACE(c.name);
    StartRun();
    // Cases that do not start over a user's file go under "new/", so the action must make the
    // missing folders; for example, "hard in a new folder" gives dir/new/hard in a new
    // folder/link, and the rollback must remove dir/new again.
    const std::string folder = dir / ((c.overUsersFile ? "" : "new/") + std::string(c.name));
    const std::string link = folder + "/link";
    if (c.overUsersFile) WriteTextFile(link, "user");
    ASSERT_TRUE(Run({link, dir / "target.txt", c.symbolic ? "TRUE" : "FALSE", "",
                     c.keepExistingFlag ? "TRUE" : "FALSE"}));
    EXPECT_EQ(fs::is_symlink(link), c.symbolic);
    EXPECT_EQ(ReadTextFile(link), "target");
    // This holds for both kinds of link, since a symbolic link is followed and a hard link is the
    // same file.
    EXPECT_EQ(fs::equivalent(link, dir / "target.txt"), true);

    // Given false, as in this test's rollback, the walk runs over only the records of the run
    // StartRun began.
    ASSERT_TRUE(native::ProcessNativeUninstall(thread, false));
    EXPECT_EQ(ReadTextFile(dir / "target.txt"), "target");
    if (c.overUsersFile) {
      EXPECT_FALSE(fs::is_symlink(link));
      EXPECT_EQ(ReadTextFile(link), "user");
      // The user's file is the only entry in its folder, so no backup copy stays beside it.
      EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    } else {
      EXPECT_FALSE(fs::exists(dir / "new"));
    }
  }
}

TEST_F(CreateLinkTest, AnUninstallRemovesTheLinksAndKeepsTheirTargets) {
  ASSERT_TRUE(Run({dir / "sym", dir / "target.txt", "TRUE"}));
  ASSERT_TRUE(Run({dir / "hard", dir / "target.txt", "FALSE"}));
  WriteTextFile(dir / "kept", "user");
  ASSERT_TRUE(Run({dir / "kept", dir / "target.txt", "TRUE", "", "TRUE"}));
  // The commit returns target and backup pairs; deleting each backup leaves the uninstall nothing
  // to restore for the replaced "kept".
  for (const auto& [target, backup] : native::UndoLog().CommitRun()) fs::remove(backup);
  ASSERT_TRUE(native::ProcessNativeUninstall(thread, true));
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "sym")));
  EXPECT_FALSE(fs::exists(dir / "hard"));
  EXPECT_TRUE(fs::is_symlink(dir / "kept"));  // the flag left it out of the undo
  EXPECT_EQ(ReadTextFile(dir / "target.txt"), "target");
}

TEST_F(CreateLinkTest, AFolderInTheWayIsNotReplacedAndAFailedLinkLeavesNoRecord) {
  fs::create_directories(dir / "folder/inside");
  EXPECT_TRUE(Run({dir / "folder", dir / "target.txt", "TRUE"}));  // ignored failure
  EXPECT_TRUE(fs::exists(dir / "folder/inside"));
  EXPECT_TRUE(Run({dir / "hard", dir / "missing", "FALSE"}));
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "hard")));
  EXPECT_TRUE(native::UndoLog().RunRecords().empty());
  engine::SetVariable("NATIVE_ERROR", "ABORT", "");
  EXPECT_FALSE(Run({dir / "hard", dir / "missing", "FALSE"}));
}

}  // namespace
