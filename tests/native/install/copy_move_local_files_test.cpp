#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "native/install/native_action_fixture.h"
#include "native/install/undo_walk.h"
#include "support/file_mode.h"
#include "support/small_volume.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ModeBitsOf;
using testing_support::ReadTextFile;
using testing_support::WriteTextFile;

// src: a.txt (0640), sub/b.sh (0755), link -> "a.txt"; the target already holds a user's a.txt.
void MakeSources(const std::string& src) {
  WriteTextFile(src + "/a.txt", "alpha");
  fs::permissions(src + "/a.txt", static_cast<fs::perms>(0640));
  WriteTextFile(src + "/sub/b.sh", "beta");
  fs::permissions(src + "/sub/b.sh", static_cast<fs::perms>(0755));
  fs::create_symlink("a.txt", src + "/link");
}

class CopyMoveLocalFilesTest : public testing_support::NativeActionTest {
 protected:
  CopyMoveLocalFilesTest() {
    engine::SetVariable("NATIVE_OVERWRITE", "ALWAYS", "");
    engine::SetVariable("NATIVE_OVERWRITE_OLDER", "TRUE", "");
  }
  bool Run(const std::vector<std::string>& fields) {
    return NativeActionTest::Run("Copy/Move Local Files", fields);
  }
};

TEST_F(CopyMoveLocalFilesTest, CopyAndMoveKeepContentsAndARollbackGivesEverythingBack) {
  testing_support::SmallVolume volume(1024);
  struct Case {
    const char* name;
    bool copy, otherVolume;
  };
  for (const Case& c : {Case{"copy", true, false}, Case{"move", false, false},
                        Case{"copy to another file system", true, true},
                        Case{"move to another file system", false, true}}) {
    SCOPED_TRACE(c.name);
    if (c.otherVolume && !volume.Mounted()) {
      std::cout << "[ SKIPPED  ] " << volume.WhyNot() << "\n";
      continue;
    }
    StartRun();
    const std::string src = dir / (std::string("src-") + c.name);
    const std::string dst =
        (c.otherVolume ? volume.Path() : dir.Path()) + "/dst-" + (c.copy ? "copy" : "move");
    MakeSources(src);
    WriteTextFile(dst + "/a.txt", "user");

    ASSERT_TRUE(Run({src, "*", dst, c.copy ? "TRUE|TRUE" : "FALSE|TRUE", "TRUE", ""}));
    EXPECT_EQ(ReadTextFile(dst + "/a.txt"), "alpha");
    EXPECT_EQ(ModeBitsOf(dst + "/a.txt"), 0640u);
    EXPECT_EQ(ReadTextFile(dst + "/sub/b.sh"), "beta");
    EXPECT_EQ(ModeBitsOf(dst + "/sub/b.sh"), 0755u);
    EXPECT_EQ(fs::read_symlink(dst + "/link"), "a.txt");
    EXPECT_EQ(fs::exists(src + "/a.txt"), c.copy);
    EXPECT_EQ(fs::is_symlink(src + "/link"), c.copy);

    // A rollback: the sources are back where they were, the user's file too, nothing else left.
    ASSERT_TRUE(native::ProcessNativeUninstall(thread, false));
    EXPECT_EQ(ReadTextFile(src + "/a.txt"), "alpha");
    EXPECT_EQ(ModeBitsOf(src + "/a.txt"), 0640u);
    EXPECT_EQ(ReadTextFile(src + "/sub/b.sh"), "beta");
    EXPECT_EQ(ModeBitsOf(src + "/sub/b.sh"), 0755u);
    EXPECT_EQ(fs::read_symlink(src + "/link"), "a.txt");
    EXPECT_EQ(ReadTextFile(dst + "/a.txt"), "user");
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(dst)) left.push_back(entry.path());
    EXPECT_EQ(left, std::vector<std::string>{dst + "/a.txt"});
  }
}

TEST_F(CopyMoveLocalFilesTest, AnUninstallKeepsTheMovesDeletionAndRemovesCopies) {
  for (const bool copy : {true, false}) {
    SCOPED_TRACE(copy ? "copy" : "move");
    const std::string src = dir / (copy ? "src-copy" : "src-move");
    const std::string dst = dir / (copy ? "dst-copy" : "dst-move");
    MakeSources(src);
    ASSERT_TRUE(Run({src, "*.txt", dst, copy ? "TRUE" : "FALSE", "FALSE", ""}));
    EXPECT_EQ(ReadTextFile(dst + "/a.txt"), "alpha");
    EXPECT_FALSE(fs::exists(dst + "/sub"));  // no sub-folders asked for
    native::UndoLog().CommitRun();
  }
  ASSERT_TRUE(native::ProcessNativeUninstall(thread, true));
  EXPECT_FALSE(fs::exists(dir / "dst-copy/a.txt"));
  EXPECT_FALSE(fs::exists(dir / "dst-move/a.txt"));
  EXPECT_EQ(ReadTextFile(dir / "src-copy/a.txt"), "alpha");
  EXPECT_FALSE(fs::exists(dir / "src-move/a.txt"));
}

// Many files go in batches whose records are written together. Targets in the way and a source
// that cannot be copied (a named pipe, which must not block the copy) come somewhere in the
// middle: those files go the general way, the batch's records from there on are taken out, and
// the logs keep exactly one record per change, so a rollback leaves just the user's files.
TEST_F(CopyMoveLocalFilesTest, BatchesWithFilesInTheWayKeepExactRecordsForARollback) {
  for (const bool copy : {true, false}) {
    SCOPED_TRACE(copy ? "copy" : "move");
    StartRun();
    const std::string src = dir / (copy ? "src-copy" : "src-move");
    const std::string dst = dir / (copy ? "dst-copy" : "dst-move");
    constexpr int kFiles = 700;
    for (int i = 0; i < kFiles; ++i)
      WriteTextFile(src + "/f" + std::to_string(i), "file " + std::to_string(i));
    ASSERT_EQ(::mkfifo((src + "/pipe").c_str(), 0644), 0);
    for (const int user : {3, 300, 650}) WriteTextFile(dst + "/f" + std::to_string(user), "user");

    ASSERT_TRUE(Run({src, "*", dst, copy ? "TRUE" : "FALSE", "FALSE", ""}));
    for (int i = 0; i < kFiles; ++i)
      ASSERT_EQ(ReadTextFile(dst + "/f" + std::to_string(i)), "file " + std::to_string(i)) << i;
    EXPECT_EQ(fs::is_fifo(dst + "/pipe"), !copy);
    EXPECT_EQ(fs::exists(src + "/f0"), copy);
    std::string expected;
    for (const auto& record : native::UndoLog().RunRecords()) expected += record.data + "\n";
    EXPECT_EQ(ReadTextFile(base + ".native.data.log"), expected);

    ASSERT_TRUE(native::ProcessNativeUninstall(thread, false));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dst)) left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"f3", "f300", "f650"}));
    EXPECT_EQ(ReadTextFile(dst + "/f300"), "user");
    for (int i = 0; i < kFiles; ++i)
      ASSERT_EQ(ReadTextFile(src + "/f" + std::to_string(i)), "file " + std::to_string(i)) << i;
    EXPECT_TRUE(fs::is_fifo(src + "/pipe"));
    EXPECT_EQ(fs::file_size(base + ".native.elements.log"), 0u);
  }
}

TEST_F(CopyMoveLocalFilesTest, NewNameAndFilesThatStayWhereTheyAre) {
  MakeSources(dir / "src");
  // A single file under a new name; a mask with a wildcard drops the new name.
  ASSERT_TRUE(Run({dir / "src", "a.txt", dir / "dst", "TRUE", "FALSE", "renamed.txt"}));
  EXPECT_EQ(ReadTextFile(dir / "dst/renamed.txt"), "alpha");
  ASSERT_TRUE(Run({dir / "src", "a.t?t", dir / "wild", "TRUE", "FALSE", "renamed.txt"}));
  EXPECT_TRUE(fs::exists(dir / "wild/a.txt"));
  EXPECT_FALSE(fs::exists(dir / "wild/renamed.txt"));
  // A move onto itself changes nothing and records nothing.
  const size_t records = native::UndoLog().RunRecords().size();
  ASSERT_TRUE(Run({dir / "src", "a.txt", dir / "src", "FALSE", "FALSE", ""}));
  EXPECT_EQ(ReadTextFile(dir / "src/a.txt"), "alpha");
  EXPECT_EQ(native::UndoLog().RunRecords().size(), records);
  // NEVER keeps the user's file and the source.
  engine::SetVariable("NATIVE_OVERWRITE", "NEVER", "");
  WriteTextFile(dir / "kept/a.txt", "user");
  ASSERT_TRUE(Run({dir / "src", "a.txt", dir / "kept", "FALSE", "FALSE", ""}));
  EXPECT_EQ(ReadTextFile(dir / "kept/a.txt"), "user");
  EXPECT_EQ(ReadTextFile(dir / "src/a.txt"), "alpha");
}

}  // namespace
