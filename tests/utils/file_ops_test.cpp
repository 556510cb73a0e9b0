/*
 * Checks the file utilities: existence tests with and without opening, copying with its refusals
 * and same-file cases, mode copying, rename, first-byte toggling, folder creation, private new
 * files written once or in pieces, size-bounded reads and the executable test. The fixture gives
 * each test a regular file, a folder and a named pipe in a fresh TempDir. Errors arrive either as
 * a false result or as an IoError, depending on the function.
 */
#include "utils/file_ops.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/as_user.h"
#include "support/temp_dir.h"
#include "utils/errors.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadTextFile;
using testing_support::TempDir;
using testing_support::WriteTextFile;

// Returns the permission and special bits. A failed stat marks the test failed without stopping
// it.
mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

class FileOpsTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string file = dir / "file.txt";
  std::string folder = dir / "folder";
  std::string fifo = dir / "pipe";
  void SetUp() override {
    WriteTextFile(file, "content");
    fs::create_directory(folder);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  }
};

TEST_F(FileOpsTest, ExistenceTests) {
  fs::create_symlink(file, dir / "link");
  fs::create_symlink(dir / "gone", dir / "dangling");
  struct Case {
    std::string path;
    bool plain, withOpen;
  };
  // Links are followed, so a dangling link is absent. A folder counts only for the test that opens
  // it, and a named pipe counts for both tests.
  const Case cases[] = {
      {file, true, true},
      {dir / "link", true, true},
      {folder, false, true},
      {dir / "missing", false, false},
      {dir / "dangling", false, false},
      {fifo, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utils::FileExistsEx(c.path, false), c.plain) << c.path;
    EXPECT_EQ(utils::FileExistsEx(c.path, true), c.withOpen) << c.path;
  }
  EXPECT_TRUE(utils::IsFifo(fifo));
  EXPECT_FALSE(utils::IsFifo(file));
  EXPECT_FALSE(utils::IsFifo(dir / "missing"));
}

TEST_F(FileOpsTest, FolderWithoutReadPermissionFailsTheOpenTest) {
  // Root opens every folder, so an ordinary user looks; the way to the folder stays open.
  fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::others_exec);
  fs::permissions(folder, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  EXPECT_TRUE(testing_support::RunAsNobody([&] { return utils::FileExistsEx(folder, true); }));
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_TRUE(testing_support::RunAsNobody([&] { return !utils::FileExistsEx(folder, true); }));
}

TEST_F(FileOpsTest, CopyContentsAndModificationTimeButNotPermissions) {
  ::chmod(file.c_str(), 0750);
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(48);
  fs::last_write_time(file, old);
  const std::string target = dir / "copy.txt";
  ASSERT_TRUE(utils::CopyFileEx(file, target, true));
  EXPECT_EQ(ReadTextFile(target), "content");
  EXPECT_EQ(fs::last_write_time(target), old);
  // The copy keeps contents and modification time but takes a default mode rather than 0750.
  EXPECT_NE(ModeOf(target), 0750u);

  WriteTextFile(file, "new");
  // With failIfExists set, an existing target is refused and keeps its old contents.
  EXPECT_FALSE(utils::CopyFileEx(file, target, true));
  EXPECT_EQ(ReadTextFile(target), "content");
  EXPECT_TRUE(utils::CopyFileEx(file, target, false));
  EXPECT_EQ(ReadTextFile(target), "new");

  // Arguments are target first, source second; the copy gets the source's 0750 mode.
  utils::CopyFileMode(target, file);
  EXPECT_EQ(ModeOf(target), 0750u);
}

// The kernel copies inside the file system; a file whose size it does not know (its first
// answer is "nothing to copy") is read instead, so its copy is still whole.
TEST_F(FileOpsTest, AFileOfUnknownSizeIsCopiedWhole) {
  const std::string target = dir / "version";
  // Files under /proc report a size of 0 but still have content, which the read fallback must pick
  // up.
  ASSERT_TRUE(utils::CopyFileEx("/proc/version", target, true));
  EXPECT_FALSE(ReadTextFile(target).empty());
  EXPECT_EQ(ReadTextFile(target), ReadTextFile("/proc/version"));
}

TEST_F(FileOpsTest, CopyRefusals) {
  // A named pipe is refused without being opened for copying, and no target file is made.
  EXPECT_FALSE(utils::CopyFileEx(fifo, dir / "from-pipe", false));  // would block otherwise
  EXPECT_FALSE(utils::CopyFileEx(folder, dir / "from-folder", false));
  EXPECT_FALSE(utils::CopyFileEx(dir / "missing", dir / "x", false));
  EXPECT_FALSE(utils::CopyFileEx(file, dir / "no/such/folder/x", false));
  EXPECT_FALSE(fs::exists(dir / "from-pipe"));
  EXPECT_FALSE(fs::exists(dir / "from-folder"));
  // failIfExists also holds for a dangling link: nothing is written through it.
  fs::create_symlink(dir / "elsewhere", dir / "dangling");
  EXPECT_FALSE(utils::CopyFileEx(file, dir / "dangling", true));
  EXPECT_FALSE(fs::exists(dir / "elsewhere"));
}

TEST_F(FileOpsTest, CopyOntoItselfLeavesTheFileAlone) {
  fs::create_symlink(file, dir / "alias");
  fs::create_hard_link(file, dir / "hard");
  // The same file reached by path, symlink, hard link or a "./" path is reported as copied and
  // keeps its content intact.
  for (const std::string& target :
       {file, dir / "alias", dir / "hard", dir.Path() + "/./file.txt"}) {
    EXPECT_TRUE(utils::CopyFileEx(file, target, false)) << target;
    EXPECT_EQ(ReadTextFile(file), "content") << target;
  }
  // Other letter case is another file on this system.
  EXPECT_TRUE(utils::CopyFileEx(file, dir / "FILE.TXT", false));
  EXPECT_EQ(ReadTextFile(dir / "FILE.TXT"), "content");
}

TEST_F(FileOpsTest, CopyFileModeKeepsSpecialBitsAndIgnoresMissingSource) {
  const std::string target = dir / "target";
  WriteTextFile(target, "");
  ::chmod(target.c_str(), 0600);
  ::chmod(folder.c_str(), 01755);
  // The sticky bit is copied along with the permissions, and a missing source leaves the target's
  // mode alone.
  utils::CopyFileMode(target, folder);
  EXPECT_EQ(ModeOf(target), 01755u);
  utils::CopyFileMode(target, dir / "missing");
  EXPECT_EQ(ModeOf(target), 01755u);
  ::chmod(file.c_str(), 04711);
  // The setuid bit is copied too.
  utils::CopyFileMode(target, file);
  EXPECT_EQ(ModeOf(target), 04711u);
}

TEST_F(FileOpsTest, RenameAndNoOps) {
  EXPECT_TRUE(utils::RenameFileEx(file, folder + "/moved.txt"));
  EXPECT_EQ(ReadTextFile(folder + "/moved.txt"), "content");
  // The file has already been moved, so renaming it again fails.
  EXPECT_FALSE(utils::RenameFileEx(file, dir / "again"));
  EXPECT_TRUE(utils::ChangeFileAttributes(folder + "/moved.txt", 1));
  // Changing attributes reports success even for a missing path.
  EXPECT_TRUE(utils::ChangeFileAttributes(dir / "missing", 1));
  utils::ScheduleRemoval(folder + "/moved.txt");
  // Scheduling a removal leaves the file in place for now.
  EXPECT_TRUE(fs::exists(folder + "/moved.txt"));
}

TEST_F(FileOpsTest, ToggleFirstByteTwiceRestores) {
  WriteTextFile(file, "MZ\x90");
  // Only the first byte changes: 'M' (0x4D) XOR 0x5A gives 0x17.
  utils::ToggleFirstByte(file, 0x5A);
  EXPECT_EQ(ReadTextFile(file), std::string("\x17Z\x90"));
  utils::ToggleFirstByte(file, 0x5A);
  EXPECT_EQ(ReadTextFile(file), "MZ\x90");
  WriteTextFile(dir / "empty", "");
  // An empty file has no first byte and stays unchanged, while a missing file or a folder raises.
  utils::ToggleFirstByte(dir / "empty", 0x5A);
  EXPECT_EQ(ReadTextFile(dir / "empty"), "");
  EXPECT_THROW(utils::ToggleFirstByte(dir / "missing", 1), utils::IoError);
  EXPECT_THROW(utils::ToggleFirstByte(folder, 1), utils::IoError);
}

TEST_F(FileOpsTest, ForceDirectories) {
  // A trailing slash is accepted and every level is created. A path that already exists also
  // succeeds.
  EXPECT_TRUE(utils::ForceDirectories(dir / "a/b/c/"));
  EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));
  EXPECT_TRUE(utils::ForceDirectories(dir / "a/b"));
  // A path below a file, a path that is itself a file, and an empty path all fail.
  EXPECT_FALSE(utils::ForceDirectories(file + "/below"));
  EXPECT_FALSE(utils::ForceDirectories(file));
  EXPECT_FALSE(utils::ForceDirectories(""));
}

TEST_F(FileOpsTest, ReadFileBytesAndPrivateFiles) {
  const std::string bytes("a\0b\n", 4);
  const std::string secret = dir / "secret";
  // A new private file gets mode 0600 and its exact bytes, including a zero byte.
  utils::WriteNewPrivateFile(secret, bytes);
  EXPECT_EQ(ModeOf(secret), 0600u);
  EXPECT_EQ(utils::ReadFileBytes(secret), bytes);

  // Never an existing file, and never through a link.
  EXPECT_THROW(utils::WriteNewPrivateFile(secret, "x"), utils::IoError);
  fs::create_symlink(dir / "victim", dir / "trap");
  // The link is refused rather than followed, so its target is never created.
  EXPECT_THROW(utils::WriteNewPrivateFile(dir / "trap", "x"), utils::IoError);
  EXPECT_FALSE(fs::exists(dir / "victim"));
  EXPECT_THROW(utils::WriteNewPrivateFile(dir / "no/folder/x", "x"), utils::IoError);

  // Written a piece at a time, a file that is not completed does not stay behind.
  {
    // Pieces are written in order, and Close keeps the file.
    utils::NewPrivateFile piecewise(dir / "pieces");
    piecewise.Write("first ");
    piecewise.Write("second");
    piecewise.Close();
  }
  EXPECT_EQ(utils::ReadFileBytes(dir / "pieces"), "first second");
  {
    // Going out of scope without Close deletes the partly written file.
    utils::NewPrivateFile abandoned(dir / "abandoned");
    abandoned.Write("half");
  }
  EXPECT_FALSE(fs::exists(dir / "abandoned"));

  try {
    utils::ReadFileBytes(dir / "missing");
    FAIL() << "no error";
  } catch (const utils::IoError& e) {
    // The error message contains the path that failed.
    EXPECT_NE(std::string(e.what()).find(dir / "missing"), std::string::npos) << e.what();
  }
  EXPECT_THROW(utils::ReadFileBytes(folder), utils::IoError);
}

// A script can name any path: what is not a regular file of bounded size raises at once instead
// of hanging on a pipe without writer or reading /dev/zero until the memory is gone.
TEST_F(FileOpsTest, ReadFileBytesTakesBoundedRegularFilesOnly) {
  WriteTextFile(dir / "ten", "0123456789");
  // A limit equal to the file size is accepted, but a limit one byte short raises, as do the pipe
  // and /dev/zero.
  EXPECT_EQ(utils::ReadFileBytes(dir / "ten", 10), "0123456789");
  for (const std::string& path : {fifo, std::string("/dev/zero"), dir / "ten"}) {
    EXPECT_THROW(utils::ReadFileBytes(path, 9), utils::IoError) << path;
  }
}

TEST(ExecutableFileTest, RegularFileWithExecutePermission) {
  TempDir dir;
  WriteTextFile(dir / "tool", "#!/bin/sh\n");
  WriteTextFile(dir / "data", "");
  ::chmod((dir / "tool").c_str(), 0755);
  ::chmod((dir / "data").c_str(), 0644);
  fs::create_symlink(dir / "tool", dir / "link");
  EXPECT_TRUE(utils::IsExecutableFile(dir / "tool"));
  // A link to an executable counts, while a folder does not even though it has execute bits.
  EXPECT_TRUE(utils::IsExecutableFile(dir / "link"));
  EXPECT_FALSE(utils::IsExecutableFile(dir / "data"));
  EXPECT_FALSE(utils::IsExecutableFile(dir.Path()));
  EXPECT_FALSE(utils::IsExecutableFile(dir / "missing"));
}

}  // namespace
