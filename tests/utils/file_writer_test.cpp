#include "utils/file_writer.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "support/as_user.h"
#include "support/small_volume.h"
#include "support/temp_dir.h"
#include "utils/errors.h"
#include "utils/file_ops.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadTextFile;
using testing_support::SmallVolume;
using testing_support::TempDir;
using testing_support::WriteTextFile;

struct stat StatOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info;
}

// Names in the folder other than the ones listed: a temporary file left behind shows here.
std::vector<std::string> OtherEntries(const std::string& folder,
                                      const std::vector<std::string>& known) {
  std::vector<std::string> others;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename();
    if (std::find(known.begin(), known.end(), name) == known.end()) others.push_back(name);
  }
  return others;
}

const std::string kOld(40950, 'o');

TEST(ReplaceFileContentsTest, ReplacesAndKeepsModeAndOwner) {
  TempDir dir;
  const std::string file = dir / "user.txt";
  WriteTextFile(file, kOld);
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  const passwd* nobody = ::getpwnam("nobody");
  if (::geteuid() == 0 && nobody != nullptr) {
    ASSERT_EQ(::chown(file.c_str(), nobody->pw_uid, 0), 0);
  }
  const struct stat before = StatOf(file);

  utils::ReplaceFileContents(file, "new\n");

  EXPECT_EQ(ReadTextFile(file), "new\n");
  const struct stat after = StatOf(file);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_NE(after.st_ino, before.st_ino) << "replaced by rename, not rewritten in place";
  EXPECT_TRUE(OtherEntries(dir.Path(), {"user.txt"}).empty());
}

TEST(ReplaceFileContentsTest, NewFileTakesTheGivenModeAndALinkKeepsPointing) {
  TempDir dir;
  utils::ReplaceFileContents(dir / "private", "secret", 0600);
  EXPECT_EQ(StatOf(dir / "private").st_mode & 07777, 0600u);

  WriteTextFile(dir / "real.txt", "old");
  fs::create_symlink(dir / "real.txt", dir / "link.txt");
  utils::ReplaceFileContents(dir / "link.txt", "through the link");
  EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
  EXPECT_EQ(ReadTextFile(dir / "real.txt"), "through the link");
}

TEST(ReplaceFileContentsTest, RefusesWhatItMustNotReplace) {
  TempDir dir;
  fs::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  for (const std::string& path :
       {dir / "folder", dir / "pipe", dir / "missing/file.txt", std::string()}) {
    EXPECT_THROW(utils::ReplaceFileContents(path, "x"), utils::IoError) << path;
  }
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
  EXPECT_TRUE(OtherEntries(dir.Path(), {"folder", "pipe"}).empty());
}

TEST(ReplaceFileContentsTest, AnOrdinaryUserCannotReplaceAReadOnlyFileInItsFolder) {
  TempDir dir;
  const std::string file = dir / "readonly.txt";
  WriteTextFile(file, "keep");
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  testing_support::GiveToNobody(dir.Path());
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
  EXPECT_TRUE(testing_support::RunAsNobody([&] {
    try {
      utils::ReplaceFileContents(file, "changed");
      return false;
    } catch (const utils::IoError&) {
      return true;
    }
  }));
  EXPECT_EQ(ReadTextFile(file), "keep");
}

// A file the runtime owns: a planted link (to a file of root's, as the attack had it) is an
// error and neither the link nor what it names changes; an old file gets the mode the runtime
// gives and keeps its owner.
TEST(ReplaceOwnedFileTest, RefusesALinkAndSetsTheModeOfAnOldFile) {
  TempDir dir;
  WriteTextFile(dir / "victim", "root's own");
  ASSERT_EQ(::chmod((dir / "victim").c_str(), 0600), 0);
  for (const std::string& target : {dir / "victim", dir / "missing"}) {
    fs::create_symlink(target, dir / "state.dat");
    EXPECT_THROW(utils::ReplaceOwnedFile(dir / "state.dat", "state", 0600), utils::IoError);
    EXPECT_EQ(fs::read_symlink(dir / "state.dat"), target);
    fs::remove(dir / "state.dat");
  }
  EXPECT_EQ(ReadTextFile(dir / "victim"), "root's own");
  EXPECT_FALSE(fs::exists(dir / "missing"));
  EXPECT_TRUE(OtherEntries(dir.Path(), {"victim"}).empty());

  const std::string file = dir / "shared.dat";
  WriteTextFile(file, kOld);
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  const passwd* nobody = ::getpwnam("nobody");
  const bool asRoot = ::geteuid() == 0 && nobody != nullptr;
  if (asRoot) {
    ASSERT_EQ(::chown(file.c_str(), nobody->pw_uid, 0), 0);
  }
  const struct stat before = StatOf(file);
  const mode_t umask = ::umask(077);
  utils::ReplaceOwnedFile(file, "private", 0600);
  utils::ReplaceOwnedFile(dir / "new.dat", "shared", 0644);
  ::umask(umask);
  EXPECT_EQ(ReadTextFile(file), "private");
  EXPECT_EQ(StatOf(file).st_mode & 07777, 0600u);
  EXPECT_EQ(StatOf(file).st_uid, before.st_uid);
  EXPECT_EQ(StatOf(dir / "new.dat").st_mode & 07777, 0644u) << "whatever the umask";
}

// The folders of an owned file below the engine cache: made one at a time only when asked, and
// never reached through a link (a link to a folder of root's would place the file there).
TEST(OwnedFoldersBelowTest, MakesFoldersOnlyWhenAskedAndNeverThroughALink) {
  TempDir dir;
  const std::string cache = dir / "cache/";
  EXPECT_FALSE(utils::OwnedFoldersBelow(cache, "REV/Setup.app/Contents/Library/", false));
  EXPECT_FALSE(fs::exists(cache));
  EXPECT_TRUE(utils::OwnedFoldersBelow(cache, "REV/Setup.app/Contents/Library/", true));
  EXPECT_TRUE(fs::is_directory(cache + "REV/Setup.app/Contents/Library"));
  EXPECT_TRUE(utils::OwnedFoldersBelow(cache, "REV/Setup.app/Contents/Library/", false));

  fs::create_directory(dir / "elsewhere");
  fs::remove_all(cache + "REV/Setup.app/Contents");
  fs::create_directory_symlink(dir / "elsewhere", cache + "REV/Setup.app/Contents");
  WriteTextFile(cache + "REV/Other.app", "a file");
  struct Case {
    std::string folders;
    bool create;
  };
  for (const Case& c :
       {Case{"REV/Setup.app/Contents/Library/", true},
        Case{"REV/Setup.app/Contents/Library/", false}, Case{"REV/Other.app/Contents/", true}}) {
    EXPECT_THROW(utils::OwnedFoldersBelow(cache, c.folders, c.create), utils::IoError)
        << c.folders << " " << c.create;
  }
  EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
}

TEST(ReplaceFileContentsTest, AFullDiskLeavesTheOldFileWholeAndNoTemporaryFile) {
  SmallVolume volume(256);
  if (!volume.Mounted()) GTEST_SKIP() << volume.WhyNot();
  const std::string file = volume / "user.txt";
  WriteTextFile(file, kOld);
  volume.FillUp();

  try {
    utils::ReplaceFileContents(file, std::string(60000, 'n'));
    FAIL() << "a write onto a full disk reported success";
  } catch (const utils::IoError& error) {
    EXPECT_NE(std::string(error.what()).find("user.txt"), std::string::npos) << error.what();
  }
  EXPECT_EQ(ReadTextFile(file), kOld);
  EXPECT_TRUE(OtherEntries(volume.Path(), {"user.txt", "filler"}).empty());
}

// New files written for a later sync are whole at once; reaching the point syncs them (one by
// one, or through their file system when there are many) and reports what it cannot sync. A
// file that is replaced is synced at once: its old content is never at stake.
TEST(SyncPointTest, NewFilesWaitForThePointWhichReportsWhatIsGone) {
  TempDir dir;
  const auto write = [](const std::string& path, utils::SyncPoint& point) {
    utils::ReplaceFileWith(
        path, [](int fd) { ASSERT_TRUE(utils::WriteAll(fd, "new")); }, 0644, &point);
  };
  for (const int files : {3, 40}) {
    SCOPED_TRACE(files);
    const std::string folder = dir / std::to_string(files);
    fs::create_directories(folder);
    WriteTextFile(folder + "/source", "copied");
    utils::SyncPoint point;
    std::vector<std::string> names = {"source", "copy"};
    for (int i = 0; i < files; ++i) {
      names.push_back(std::to_string(i));
      write(folder + "/" + names.back(), point);
    }
    ASSERT_TRUE(utils::CopyFileEx(folder + "/source", folder + "/copy", true, &point));
    EXPECT_EQ(ReadTextFile(folder + "/0"), "new");
    EXPECT_EQ(ReadTextFile(folder + "/copy"), "copied");
    EXPECT_EQ(OtherEntries(folder, names), std::vector<std::string>{});
    point.Reach();

    write(folder + "/0", point);  // replaced: not left to the point
    fs::remove(folder + "/0");
    point.Reach();
    for (int i = 1; i < files; ++i) write(folder + "/new" + std::to_string(i), point);
    fs::remove_all(folder);
    EXPECT_THROW(point.Reach(), utils::IoError);
  }
}

// A tree reaches the point with every file and folder in it (a link in it is not followed); a
// file its owner may not read (an archive's mode 0111 tool) cannot be opened to sync it, so its
// file system is synced instead of failing the point.
TEST(SyncPointTest, TreesGoWholeAndFilesTheOwnerMayNotReadStillSync) {
  TempDir dir;
  WriteTextFile(dir / "tree/top.txt", "top");
  WriteTextFile(dir / "tree/sub/deep.txt", "deep");
  fs::create_symlink("/nonexistent", dir / "tree/sub/link");
  utils::SyncPoint point;
  point.AddTree(dir / "tree");
  point.Reach();
  point.AddTree(dir / "tree");
  fs::remove(dir / "tree/sub/deep.txt");
  try {
    point.Reach();
    FAIL() << "a file of the tree went missing unnoticed";
  } catch (const utils::IoError& error) {
    EXPECT_NE(std::string(error.what()).find("deep.txt"), std::string::npos) << error.what();
  }

  const std::string tool = dir / "locked/tool";
  WriteTextFile(tool, "tool");
  ::chmod(tool.c_str(), 0111);
  const auto syncs = [tool] {
    utils::SyncPoint alone;
    alone.Add(tool);
    try {
      alone.Reach();
      return true;
    } catch (const utils::IoError&) {
      return false;
    }
  };
  if (::geteuid() != 0) {
    EXPECT_TRUE(syncs());
    return;
  }
  testing_support::GiveToNobody(dir.Path());
  EXPECT_TRUE(testing_support::RunAsNobody(syncs));
}

// Owned files replaced at a point wait at temporary names: until the point the old files are
// as they were, and the point renames them step by step. A step whose rename fails stops the
// later steps (the redirect never names a copy whose instance file did not arrive), and nothing
// of theirs is left; neither is anything of a point that is never reached.
TEST(SyncPointTest, OwnedFilesAreRenamedAtThePointStepByStep) {
  struct Case {
    const char* what;
    bool blockFirst;  // the first step's target turns into a folder before the point
    bool reach;
  };
  for (const Case& c : {Case{"reached", false, true}, Case{"first step fails", true, true},
                        Case{"never reached", false, false}}) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string first = dir / "instance.dat";
    const std::string second = dir / "redirect";
    WriteTextFile(first, "old instance");
    {
      utils::SyncPoint point;
      utils::ReplaceOwnedFile(first, "new instance", 0644, &point);
      point.Then();
      utils::ReplaceOwnedFile(second, "new redirect", 0644, &point);
      EXPECT_EQ(ReadTextFile(first), "old instance");
      EXPECT_FALSE(fs::exists(second));
      EXPECT_EQ(OtherEntries(dir.Path(), {"instance.dat"}).size(), 2u) << "two temporary files";
      if (c.blockFirst) {
        fs::remove(first);
        fs::create_directories(first + "/in the way");
      }
      if (c.reach && c.blockFirst) {
        EXPECT_THROW(point.Reach(), utils::IoError);
      } else if (c.reach) {
        point.Reach();
      }
    }
    const bool renamed = c.reach && !c.blockFirst;
    if (!c.blockFirst) {
      EXPECT_EQ(ReadTextFile(first), renamed ? "new instance" : "old instance");
    }
    EXPECT_EQ(fs::exists(second), renamed);
    if (renamed) {
      EXPECT_EQ(ReadTextFile(second), "new redirect");
    }
    EXPECT_EQ(OtherEntries(dir.Path(), {"instance.dat", "redirect"}), std::vector<std::string>{});
  }
}

// An owned file that already holds the bytes with the mode asked for is not written again (the
// state saved by "Apply Changes" and again at the end of the run); other bytes or another mode
// replace it.
TEST(ReplaceOwnedFileTest, TheSameBytesWithTheSameModeAreNotWrittenAgain) {
  TempDir dir;
  const std::string file = dir / "state.dat";
  utils::ReplaceOwnedFile(file, "state", 0644);
  const ino_t written = StatOf(file).st_ino;
  utils::ReplaceOwnedFile(file, "state", 0644);
  EXPECT_EQ(StatOf(file).st_ino, written) << "left as it was";
  utils::ReplaceOwnedFile(file, "state", 0600);
  EXPECT_NE(StatOf(file).st_ino, written) << "another mode";
  EXPECT_EQ(StatOf(file).st_mode & 07777, 0600u);
  const ino_t private_ = StatOf(file).st_ino;
  utils::ReplaceOwnedFile(file, "statE", 0600);
  EXPECT_NE(StatOf(file).st_ino, private_) << "other bytes of the same length";
  EXPECT_EQ(ReadTextFile(file), "statE");
}

TEST(AppendWriterTest, AppendsAcrossOpensAndRefusesWhatIsNotARegularFile) {
  TempDir dir;
  const std::string log = dir / "undo.log";
  utils::AppendWriter writer;
  writer.Open(log);
  writer.Append("one\n");
  writer.Close();
  writer.Open(log, 0644, utils::AppendWriter::Flush::kToKernel);
  writer.Append("two\n");
  EXPECT_EQ(ReadTextFile(log), "one\ntwo\n") << "each record is out before Append returns";
  writer.Close();
  EXPECT_THROW(writer.Append("three\n"), utils::IoError);

  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  for (const std::string& path : {dir / "pipe", std::string("/dev/zero"), dir.Path()}) {
    utils::AppendWriter other;
    EXPECT_THROW(other.Open(path), utils::IoError) << path;  // and does not hang on the pipe
  }
}

TEST(AppendWriterTest, AFullDiskRaisesAndKeepsTheRecordsBefore) {
  SmallVolume volume(256);
  if (!volume.Mounted()) GTEST_SKIP() << volume.WhyNot();
  const std::string log = volume / "undo.log";
  utils::AppendWriter writer;
  writer.Open(log);
  writer.Append("kept\n");
  volume.FillUp();
  EXPECT_THROW(writer.Append(std::string(8192, 'x')), utils::IoError);
  EXPECT_EQ(ReadTextFile(log).substr(0, 5), "kept\n");
}

}  // namespace
