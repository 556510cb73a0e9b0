#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>

#include "engine/variables/variable_store.h"
#include "native/install/native_actions.h"
#include "native/install/native_thread.h"
#include "native/install/undo_log.h"
#include "support/temp_dir.h"
#include "utils/backup_names.h"
#include "utils/comma_text.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadTextFile;
using testing_support::TempDir;
using testing_support::WriteTextFile;

class CopyFileLoggedTest : public testing::Test {
 protected:
  CopyFileLoggedTest() {
    engine::ClearVariables();
    engine::SetVariable("NATIVE_ERROR", "IGNORE", "");
    native::UndoLog().Reset();
    native::UndoLog().SetBase(dir / "logs/{P}");
    WriteTextFile(dir / "source", "new");
  }
  ~CopyFileLoggedTest() override {
    native::UndoLog().Reset();
    engine::ClearVariables();
  }
  std::vector<std::string> Actions() const {
    std::vector<std::string> actions;
    for (const auto& record : native::UndoLog().RunRecords()) actions.push_back(record.action);
    return actions;
  }

  TempDir dir;
  native::NativeThread thread;
};

TEST_F(CopyFileLoggedTest, RecordsTheNewFileAndKeepsWhatItReplacesAside) {
  EXPECT_TRUE(native::CopyFileLogged(thread, dir / "source", dir / "fresh", false));
  EXPECT_EQ(ReadTextFile(dir / "fresh"), "new");
  EXPECT_THAT(Actions(), testing::ElementsAre("Delete File"));

  WriteTextFile(dir / "old", "old");
  EXPECT_FALSE(native::CopyFileLogged(thread, dir / "source", dir / "old", true));
  EXPECT_EQ(ReadTextFile(dir / "old"), "old");
  EXPECT_EQ(Actions().size(), 1u);

  EXPECT_TRUE(native::CopyFileLogged(thread, dir / "source", dir / "old", false));
  EXPECT_EQ(ReadTextFile(dir / "old"), "new");
  EXPECT_THAT(Actions(), testing::ElementsAre("Delete File", "Restore File", "Delete File"));
  const auto items = utils::FromCommaText(native::UndoLog().RunRecords()[1].data);
  ASSERT_EQ(items.size(), 2u);
  // The backup under its recorded name in the product's backup folder beside the logs (the
  // same file system), not among the user's files.
  EXPECT_EQ(ReadTextFile(items[1]), "old");
  EXPECT_EQ(fs::path(items[1]).parent_path(), fs::path(native::UndoLog().Base() + ".backups"));
}

TEST_F(CopyFileLoggedTest, AFailedCopyLeavesNeitherRecordNorChange) {
  WriteTextFile(dir / "old", "old");
  EXPECT_FALSE(native::CopyFileLogged(thread, dir / "missing", dir / "old", false));
  EXPECT_FALSE(native::CopyFileLogged(thread, dir / "missing", dir / "fresh", false));
  EXPECT_TRUE(Actions().empty());
  EXPECT_EQ(ReadTextFile(dir / "old"), "old");
  EXPECT_FALSE(fs::exists(dir / "fresh"));
  // A link in the way is moved aside itself, never written through.
  WriteTextFile(dir / "elsewhere", "theirs");
  fs::create_symlink(dir / "elsewhere", dir / "link");
  EXPECT_TRUE(native::CopyFileLogged(thread, dir / "source", dir / "link", false));
  EXPECT_EQ(ReadTextFile(dir / "elsewhere"), "theirs");
  EXPECT_FALSE(fs::is_symlink(dir / "link"));
}

}  // namespace

namespace {

// Where the product's backup folder lies on another file system than the target, a rename could
// not move the replaced file there: it waits beside its file under the hidden name instead, and
// the commit drops it all the same.
TEST_F(CopyFileLoggedTest, OnAnotherFileSystemTheBackupWaitsBesideItsFileHidden) {
  char pattern[] = "/dev/shm/zelt-test-XXXXXX";
  struct stat shm {
  }, logs{};
  if (::stat("/dev/shm", &shm) != 0 || ::stat(dir.Path().c_str(), &logs) != 0 ||
      shm.st_dev == logs.st_dev || ::mkdtemp(pattern) == nullptr)
    GTEST_SKIP() << "no second file system at /dev/shm";
  const std::string other = pattern;
  WriteTextFile(other + "/old", "old");
  EXPECT_TRUE(native::CopyFileLogged(thread, dir / "source", other + "/old", false));
  const auto items = utils::FromCommaText(native::UndoLog().RunRecords()[0].data);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(fs::path(items[1]).parent_path(), fs::path(other));
  EXPECT_TRUE(utils::IsInPlaceBackupName(fs::path(items[1]).filename().string()));
  EXPECT_EQ(ReadTextFile(items[1]), "old");
  native::EndNativeRollbackWindow();
  EXPECT_FALSE(fs::exists(items[1]));
  fs::remove_all(other);
}

}  // namespace
