/*
 * Tests the folder walker and the helpers built on it. A walk refuses any link that leads to a
 * folder already on its own path. It throws once the folder limit is reached and checks the stop
 * callback before each folder. The search, copy and delete helpers keep the same rules, and
 * copying also keeps file modes. EnteredFolders agrees to every entry and records each folder, so
 * any refusal or cut-off comes from the walker alone.
 */
#include "utils/folder_walk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "support/link_trees.h"
#include "support/temp_dir.h"
#include "utils/backup_names.h"
#include "utils/file_search.h"
#include "utils/folder_copy.h"
#include "utils/folder_delete.h"

namespace {

namespace fs = std::filesystem;
using ::testing::UnorderedElementsAre;
using testing_support::TempDir;
using testing_support::WriteTextFile;

// Follows every link and records the folders it enters.
class EnteredFolders : public utils::FolderVisitor {
 public:
  // Filled in call order with each entered folder's path; the tests compare it with the expected
  // folders and its size with the limit.
  std::vector<std::string> entered;
  bool Entered(const utils::WalkedFolder& folder) override {
    entered.push_back(folder.path);
    return true;
  }
  // Answering true for every entry means that skipping the up, self and again links is the
  // walker's own decision.
  bool ShouldEnter(const utils::WalkedFolder&, const utils::FolderEntry&) override { return true; }
};

// Two links back to ancestors in one folder: followed blindly, the paths double with every level
// (a/up/a/self/a/up/...) and the walk never ends in practice.
TEST(FolderWalk, NeverEntersAFolderThatIsAlreadyOnItsPath) {
  TempDir dir;
  WriteTextFile(dir / "root/f", "f");
  WriteTextFile(dir / "root/a/g", "g");
  fs::create_symlink("..", dir / "root/a/up");
  fs::create_symlink(".", dir / "root/a/self");
  fs::create_symlink("../a", dir / "root/a/again");
  EnteredFolders walk;
  utils::FolderWalkOptions options;
  // Root and a are exactly two folders. Entering any of the three links would need a third, and a
  // reached limit throws instead of returning kCompleted.
  options.folderLimit = 2;  // the refused links do not count
  EXPECT_EQ(utils::WalkFolderTree(dir / "root", walk, options), utils::FolderWalkEnd::kCompleted);
  // Entered folder paths end with a slash, so root is reported as root/.
  EXPECT_THAT(walk.entered, UnorderedElementsAre(dir / "root/", dir / "root/a/"));

  // The searches and the copy keep the rule.
  EXPECT_THAT(utils::SearchFiles(dir / "root", "*", true),
              UnorderedElementsAre(dir / "root/f", dir / "root/a/g"));
  // The copy gets the real file a/g, but the link up to an ancestor does not appear in it.
  utils::CopyFolderTree(dir / "root", dir / "copy");
  EXPECT_TRUE(fs::exists(dir / "copy/a/g"));
  EXPECT_FALSE(fs::exists(dir / "copy/a/up"));
}

// Builds a tree whose folder count doubles at each level through links. With 5 levels the next
// test counts 63 folders in all.
void MakeDoublingTree(const std::string& root, int levels) {
  fs::create_directories(root);
  testing_support::MakeDoublingLinks(root, root + "-L", levels);
}

TEST(FolderWalk, IsBoundedInFoldersEnteredAndTheBoundIsAnError) {
  TempDir dir;
  MakeDoublingTree(dir / "root", 5);
  // The root plus 2, 4, 8, 16 and 32 folders at the five levels gives 63.
  const size_t all = 1 + 2 + 4 + 8 + 16 + 32;
  // Any limit of at least 63 lets the walk finish after entering exactly all 63 folders.
  for (size_t limit : {all, all + 1, size_t{1000}}) {
    EnteredFolders walk;
    utils::FolderWalkOptions options;
    options.folderLimit = limit;
    EXPECT_EQ(utils::WalkFolderTree(dir / "root", walk, options), utils::FolderWalkEnd::kCompleted);
    EXPECT_EQ(walk.entered.size(), all);
  }
  // Below 63 the walk throws FolderWalkLimitError after entering exactly limit folders. For
  // example, a limit of 10 leaves 10 entries.
  for (size_t limit : {all - 1, size_t{10}, size_t{1}}) {
    EnteredFolders walk;
    utils::FolderWalkOptions options;
    options.folderLimit = limit;
    EXPECT_THROW(utils::WalkFolderTree(dir / "root", walk, options), utils::FolderWalkLimitError)
        << limit;
    EXPECT_EQ(walk.entered.size(), limit);
  }
}

TEST(FolderWalk, AStopRequestEndsTheWalkBeforeTheNextFolder) {
  TempDir dir;
  MakeDoublingTree(dir / "root", 4);
  EnteredFolders walk;
  utils::FolderWalkOptions options;
  // The callback reads the visitor's own list. After the seventh folder is entered, the next check
  // stops the walk, so an eighth is never entered.
  options.stopRequested = [&] { return walk.entered.size() >= 7; };
  EXPECT_EQ(utils::WalkFolderTree(dir / "root", walk, options),
            utils::FolderWalkEnd::kStopRequested);
  EXPECT_EQ(walk.entered.size(), 7u);
  EnteredFolders none;
  // Stop is asked before the root too, so a callback that always answers true enters nothing.
  options.stopRequested = [] { return true; };
  EXPECT_EQ(utils::WalkFolderTree(dir / "root", none, options),
            utils::FolderWalkEnd::kStopRequested);
  EXPECT_TRUE(none.entered.empty());
}

// Deleting never follows a link; a real folder that cannot be entered stops the deletion.
TEST(FolderWalk, DeletionsRemoveLinksToAncestorsWithoutGoingThroughThem) {
  TempDir dir;
  WriteTextFile(dir / "tree/a/b/file", "x");
  fs::create_symlink("../..", dir / "tree/a/b/up");
  fs::create_symlink(".", dir / "tree/a/self");
  // Files go, including a/b/file, but the links up and self are not followed on the way.
  EXPECT_TRUE(utils::DeleteFolderFiles(dir / "tree", true));
  EXPECT_FALSE(fs::exists(dir / "tree/a/b/file"));
  EXPECT_TRUE(fs::is_directory(dir / "tree/a/b")) << "folders stay";
  // symlink_status is used so that even a leftover dangling link named tree would count as
  // existing.
  utils::DeleteFolderTree(dir / "tree", true);
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "tree")));
}

TEST(FolderCopy, CopiesFilesWithTheirModesAndReplacesExistingOnes) {
  TempDir dir;
  WriteTextFile(dir / "from/run.sh", "#!/bin/sh\n");
  // The mode set on the source is checked on the copy below, masked with 07777 to compare only the
  // permission bits.
  ASSERT_EQ(::chmod((dir / "from/run.sh").c_str(), 0750), 0);
  WriteTextFile(dir / "from/deep/er/file", "new");
  WriteTextFile(dir / "to/deep/er/file", "old");
  // kept exists only in the target. Copying merges into the folder rather than clearing it, and
  // only the overlapping file is replaced.
  WriteTextFile(dir / "to/kept", "kept");
  utils::CopyFolderTree(dir / "from", dir / "to");
  EXPECT_EQ(testing_support::ReadTextFile(dir / "to/deep/er/file"), "new");
  EXPECT_EQ(testing_support::ReadTextFile(dir / "to/kept"), "kept");
  struct stat info {};
  ASSERT_EQ(::stat((dir / "to/run.sh").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0750u);
  // A missing source folder raises IoError instead of copying nothing.
  EXPECT_THROW(utils::CopyFolderTree(dir / "missing", dir / "to"), utils::IoError);
}

}  // namespace

namespace {

// A file the install engine put aside beside its own (where its backup folder lies on another
// file system) is seen by no search, copy or listing; names that only look alike are.
TEST(FolderWalk, PassesOverTheEnginesHiddenBackups) {
  TempDir dir;
  // The hidden name is a dot, the file name and a suffix ending in 16 lowercase hex digits of the
  // number, as the next line shows.
  const std::string hidden = utils::InPlaceBackupName("one.tmp", 0x0123456789abcdefULL);
  EXPECT_EQ(hidden, ".one.tmp.zelt-0123456789abcdef");
  // The other names miss that exact form: no leading dot, uppercase hex, or too few digits. They
  // are listed and copied like any file.
  for (const std::string& name :
       {std::string("one.tmp"), hidden, std::string("a.zelt-0123456789abcdef"),
        std::string(".b.zelt-0123456789ABCDEF"), std::string(".c.zelt-123")})
    WriteTextFile(dir / ("src/" + name), name);
  // Only the hidden backup is left out of the listing.
  EXPECT_THAT(utils::FindFilesBySpec(dir / "src/*", false),
              UnorderedElementsAre(dir / "src/one.tmp", dir / "src/a.zelt-0123456789abcdef",
                                   dir / "src/.b.zelt-0123456789ABCDEF", dir / "src/.c.zelt-123"));
  utils::CopyFolderTree(dir / "src", dir / "copy");
  EXPECT_FALSE(fs::exists(dir / ("copy/" + hidden)));
  EXPECT_TRUE(fs::exists(dir / "copy/one.tmp"));
}

}  // namespace
