/*
 * Tests the process-wide undo log returned by UndoLog(). It writes each record at once as one line
 * in each of four files named by the base plus kUndoLogSuffixes: action, comma list of paths,
 * weight, and a fourth column. CommitRun appends kRunCommittedAction and hands over the backups
 * logged since the previous mark. RemoveRunRecords takes records of the current run off the end,
 * and SetBase moves where later records go. Further tests cover RepairNativeLogs, which cuts the
 * files to a common whole-line count, the file-existence and empty-folder queries, and the path
 * filter of the undo walk.
 */
#include "native/install/undo_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "native/install/undo_walk.h"
#include "support/as_user.h"
#include "support/temp_dir.h"
#include "utils/comma_text.h"

namespace {

namespace fs = std::filesystem;
using native::LogRepair;
using native::UndoLog;
using testing::ElementsAre;
using testing_support::ReadTextFile;
using testing_support::TempDir;
using testing_support::WriteTextFile;

// getline splits on LF only, and it also returns a last line with no end, so a torn line still
// counts here.
std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(ReadTextFile(path));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class UndoLogTest : public testing::Test {
 protected:
  // Reset between tests matters because the log is shared by the whole process; without it records
  // from one test would show in the next.
  void SetUp() override {
    UndoLog().Reset();
    UndoLog().SetBase(base);
  }
  void TearDown() override { UndoLog().Reset(); }

  std::vector<std::string> Column(size_t i) { return Lines(base + native::kUndoLogSuffixes[i]); }

  TempDir dir;
  std::string base = dir / "cache/Setup.app/Contents/Library/{P}";
};

// The "a" folder exists, so creating a/b/c records one Delete Folder whose path list is deepest
// first: a/b/c, then a/b. Its weight is 2048 against 1024 for the file. Creating the existing "a"
// and an action not in the table both record nothing.
TEST_F(UndoLogTest, RecordsReachTheFilesAtOnceAndFolderLevelsDeepestFirst) {
  fs::create_directories(dir / "a");
  UndoLog().LogNativeAction("Create Folder", dir / "a/b/c/");
  UndoLog().LogNativeAction("Create Folder", dir / "a");  // exists: nothing recorded
  UndoLog().LogNativeAction("Create File", dir / "a/b/c/f.txt");
  UndoLog().LogNativeAction("Not In The Table", "x");
  // No flush: a process killed now keeps both records.
  EXPECT_THAT(Column(0), ElementsAre("Delete Folder", "Delete File"));
  EXPECT_EQ(utils::FromCommaText(Column(1)[0]),
            (std::vector<std::string>{dir / "a/b/c", dir / "a/b"}));
  EXPECT_THAT(Column(2), ElementsAre("2048", "1024"));
  EXPECT_THAT(Column(3), ElementsAre("Win32", "Win32"));

  // Dropping the last entry removes its line from every column file, so the files stay line for
  // line.
  UndoLog().DropLastNativeLogEntry();
  EXPECT_THAT(Column(0), ElementsAre("Delete Folder"));
  EXPECT_EQ(Column(1).size(), 1u);
}

// With logging off nothing is held in memory and no log file is even made.
TEST_F(UndoLogTest, LoggingOffRecordsNothing) {
  UndoLog().SetLoggingOff(true);
  UndoLog().LogNativeAction("Create File", dir / "f");
  EXPECT_TRUE(UndoLog().RunRecords().empty());
  EXPECT_FALSE(fs::exists(base + native::kUndoLogSuffixes[0]));
}

// Each RemoveRunRecords(1) takes one record off the current run only; the first run's record and
// its commit mark stay. Column 2 then reads "1024", "0": the mark carries weight 0.
TEST_F(UndoLogTest, TakingOutThisRunKeepsEarlierRunsAndRemovesAFolderItMade) {
  UndoLog().LogNativeAction("Create File", "/first/run");
  UndoLog().CommitRun();
  UndoLog().LogNativeAction("Create File", "/second/run");
  UndoLog().LogNativeAction("Create Link", "/second/link");
  UndoLog().RemoveRunRecords(1);
  EXPECT_THAT(Column(0), ElementsAre("Delete File", native::kRunCommittedAction, "Delete File"));
  UndoLog().RemoveRunRecords(1);
  EXPECT_THAT(Column(2), ElementsAre("1024", "0"));

  // A run that made the log folder and takes all its records out leaves no folder behind.
  TempDir other;
  UndoLog().Reset();
  UndoLog().SetBase(other / "cache/Setup.app/Contents/Library/{P}");
  UndoLog().LogNativeAction("Create File", "/x");
  // The flush reports the Library folder as the one it made. Taking out the run's only record then
  // removes the files and every folder up to cache that the run created.
  EXPECT_EQ(UndoLog().FlushNativeLog(UndoLog().Base()),
            other / "cache/Setup.app/Contents/Library/");
  UndoLog().RemoveRunRecords(1);
  EXPECT_FALSE(fs::exists(other / "cache"));
}

// Reset without a commit leaves a killed run's lines in the files. NamedByUnfinishedRun finds
// paths in records after the last commit mark. The next CommitRun hands over the backups of both
// uncommitted runs, oldest first, clears RunRecords and appends one mark.
TEST_F(UndoLogTest, CommitHandsOverTheBackupsOfEveryRunThatNeverCommitted) {
  // A killed run: its records stay, its backup waits, its file may be unfinished.
  UndoLog().LogBackup("/t/old", "/t/.old.zelt-0");
  UndoLog().LogNativeAction("Create File", "/t/old");
  UndoLog().Reset();
  UndoLog().SetBase(base);
  EXPECT_TRUE(UndoLog().NamedByUnfinishedRun("/t/old"));
  EXPECT_FALSE(UndoLog().NamedByUnfinishedRun("/t/file"));

  UndoLog().LogBackup("/t/file", "/t/.file.zelt-1");
  UndoLog().LogNativeAction("Create File", "/t/file");
  auto backups = UndoLog().CommitRun();
  ASSERT_EQ(backups.size(), 2u);
  EXPECT_EQ(backups[0].second, "/t/.old.zelt-0");
  EXPECT_EQ(backups[1].second, "/t/.file.zelt-1");
  EXPECT_TRUE(UndoLog().RunRecords().empty());
  // The records stay for the uninstall, with the mark of the commit after them.
  EXPECT_THAT(Column(0), ElementsAre("Restore File", "Delete File", "Restore File", "Delete File",
                                     native::kRunCommittedAction));
  EXPECT_FALSE(UndoLog().NamedByUnfinishedRun("/t/old"));

  // A later run hands over only what came after the mark; one that recorded nothing, nothing.
  UndoLog().LogBackup("/t/third", "/t/.third.zelt-2");
  backups = UndoLog().CommitRun();
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(backups[0].second, "/t/.third.zelt-2");
  EXPECT_TRUE(UndoLog().CommitRun().empty());
}

// After the base moves, the old files keep the first record pair followed by a commit mark. The
// folder made for the new base is gone once its records are taken out, and a later CommitRun still
// hands over the backup logged at the old base.
TEST_F(UndoLogTest, ANewBaseKeepsTheRecordsWrittenAtTheOldOne) {
  UndoLog().LogBackup("/t/file", "/t/.file.zelt-1");
  UndoLog().LogNativeAction("Create File", "/t/file");
  const std::string other = dir / "other/{P}";
  UndoLog().SetBase(other);
  UndoLog().LogNativeAction("Create File", "/t/second");
  UndoLog().RemoveRunRecords(UndoLog().RunRecords().size());  // a rollback of what is left
  EXPECT_THAT(Column(0), ElementsAre("Restore File", "Delete File", native::kRunCommittedAction));
  EXPECT_FALSE(fs::exists(dir / "other"));  // made by this run and left empty: gone again
  auto backups = UndoLog().CommitRun();
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(backups[0].second, "/t/.file.zelt-1");
}

struct RepairCase {
  std::string name;
  std::vector<std::string> contents;  // the four files; "-" for a missing one
  LogRepair expected;
  std::vector<size_t> linesAfter;
};

class RepairTest : public testing::TestWithParam<RepairCase> {};

// OneShort: the third file has 4 lines, so all are cut to 4. TornLastLine: "a\nb" holds one whole
// line, so all become 1. OneMissing: an absent file gives kDamaged and the others keep their 2
// lines. With no files the result is kNone.
TEST_P(RepairTest, CutsToTheShortestButNeverZeroesOnAMissingFile) {
  TempDir dir;
  const std::string base = dir / "logs";
  const RepairCase& c = GetParam();
  for (size_t i = 0; i < 4; ++i)
    if (c.contents[i] != "-") WriteTextFile(base + native::kUndoLogSuffixes[i], c.contents[i]);
  EXPECT_EQ(native::RepairNativeLogs(base), c.expected);
  for (size_t i = 0; i < 4; ++i) {
    if (c.contents[i] == "-") continue;
    EXPECT_EQ(Lines(base + native::kUndoLogSuffixes[i]).size(), c.linesAfter[i]) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, RepairTest,
    testing::Values(
        RepairCase{
            "Equal", {"a\nb\n", "1\n2\n", "3\n4\n", "W\nW\n"}, LogRepair::kSound, {2, 2, 2, 2}},
        RepairCase{"OneShort",
                   {"a\nb\nc\nd\ne\n", "1\n2\n3\n4\n5\n", "1\n2\n3\n4\n", "W\nW\nW\nW\nW\n"},
                   LogRepair::kRepaired,
                   {4, 4, 4, 4}},
        RepairCase{"TornLastLine",
                   {"a\nb", "1\n2\n", "3\n4\n", "W\nW\n"},
                   LogRepair::kRepaired,
                   {1, 1, 1, 1}},
        RepairCase{
            "OneMissing", {"a\nb\n", "-", "3\n4\n", "W\nW\n"}, LogRepair::kDamaged, {2, 0, 2, 2}},
        RepairCase{"NoneThere", {"-", "-", "-", "-"}, LogRepair::kNone, {0, 0, 0, 0}}),
    [](const auto& param) { return param.param.name; });

// Whole-line counts are 2, 3, 3 and 3, so every file is cut to 2. Each cut falls right after that
// file's own second line end, keeping its CRLF, CR or LF bytes.
TEST(UndoLogRepair, CountsCrLfAndLoneCrAsLineEndsAndCutsAfterAWholeEnd) {
  TempDir dir;
  const std::string base = dir / "logs";
  const std::vector<std::string> before = {"a\r\nb\r\nc", "1\r2\r3\r", "4\n5\n6\n",
                                           "W\r\nW\r\nW\r\n"};
  for (size_t i = 0; i < 4; ++i) WriteTextFile(base + native::kUndoLogSuffixes[i], before[i]);
  EXPECT_EQ(native::RepairNativeLogs(base), LogRepair::kRepaired);
  const std::vector<std::string> after = {"a\r\nb\r\n", "1\r2\r", "4\n5\n", "W\r\nW\r\n"};
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(ReadTextFile(base + native::kUndoLogSuffixes[i]), after[i]) << i;
}

// Logs a run may read but not write are another account's (root's, in the all-users cache):
// not damage, never cut, never appended to; the run keeps its own records in memory.
TEST(UndoLogFiles, LogsTheRunMayNotWriteAreLeftAsTheyAre) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to drop to the user nobody";
  TempDir dir;
  fs::permissions(dir.Path(), fs::perms::all);
  const std::string base = dir / "logs";
  const std::vector<std::string> contents = {"a\nb", "1\n2\n", "3\n4\n", "W\nW\n"};
  for (size_t i = 0; i < 4; ++i) WriteTextFile(base + native::kUndoLogSuffixes[i], contents[i]);
  EXPECT_TRUE(testing_support::RunAsNobody([&] {
    if (native::RepairNativeLogs(base) != LogRepair::kOthers) return false;
    UndoLog().Reset();
    UndoLog().SetBase(base);
    UndoLog().LogNativeAction("Create File", "/t/f.txt");
    return UndoLog().RunRecords().size() == 1;
  }));
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(ReadTextFile(base + native::kUndoLogSuffixes[i]), contents[i]) << i;
}

// With create set, the files are made only when none of the four is present: a base whose folder
// is absent gives false. With three of four present, nothing is made and the answer is false. A
// hidden file is enough to make a folder not empty, and an absent folder is never empty.
TEST(UndoLogFiles, ExistQueryCreatesOnlyWhenNoneIsThere) {
  TempDir dir;
  EXPECT_FALSE(native::NativeLogFilesExist("nofolder", true));
  EXPECT_FALSE(native::NativeLogFilesExist(dir / "p", false));
  EXPECT_TRUE(native::NativeLogFilesExist(dir / "p", true));
  EXPECT_TRUE(native::NativeLogFilesExist(dir / "p", false));
  fs::remove(dir / "p.native.data.log");
  EXPECT_FALSE(native::NativeLogFilesExist(dir / "p", true));  // three exist: not made anew

  EXPECT_FALSE(native::IsFolderEmpty(dir / "missing"));
  fs::create_directories(dir / "e");
  EXPECT_TRUE(native::IsFolderEmpty(dir / "e"));
  WriteTextFile(dir / "e/.hidden", "");
  EXPECT_FALSE(native::IsFolderEmpty(dir / "e"));
}

TEST(UndoLogLists, EqualizeCutsAllToTheShortest) {
  std::vector<std::string> a{"1", "2", "3"}, b{"1", "2"}, c{"1", "2", "3"}, d{"1", "2", "3"};
  // True means something was cut; a second call on lists already equal returns false.
  EXPECT_TRUE(native::EqualizeNativeLogLists(a, b, c, d));
  EXPECT_EQ(a.size(), 2u);
  EXPECT_EQ(d.size(), 2u);
  EXPECT_FALSE(native::EqualizeNativeLogLists(a, b, c, d));
}

// The paths the walk acts on: absolute, naming something below "/", no ".." level, no line break.
TEST(UndoWalkPaths, OnlyAbsolutePathsBelowTheRootWithoutParentLevels) {
  // ".." is refused only as a whole level, so "/a/..b" and "/..." pass. "/" and "///" name the
  // root itself and fail, as do line breaks of either kind.
  const std::pair<const char*, bool> cases[] = {
      {"/a/b.txt", true}, {"/a//b/", true},  {"/a/./b", true}, {"/a/..b", true},
      {"/a/b..", true},   {"/...", true},    {"", false},      {"a/b", false},
      {"/", false},       {"///", false},    {"/..", false},   {"/a/../b", false},
      {"/a/..", false},   {"/a/../", false}, {"/a\nb", false}, {"/a\rb", false},
  };
  for (const auto& [path, safe] : cases) EXPECT_EQ(native::IsSafeUndoPath(path), safe) << path;
}

}  // namespace
