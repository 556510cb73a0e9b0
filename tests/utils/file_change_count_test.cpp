/*
 * Checks that the global FileChangeCount rises after every kind of write the file utilities make,
 * and not after reads. Each case reads the count, makes one change and expects a larger count. The
 * cases share one TempDir and build on each other.
 */
#include "utils/file_change_count.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "support/temp_dir.h"
#include "utils/file_ops.h"
#include "utils/file_writer.h"
#include "utils/folder_delete.h"
#include "utils/process_runner.h"

namespace {

// Every way the runtime changes files moves the count, so that what is derived from the disk
// (the engine cache folder) is looked up again afterwards.
TEST(FileChangeCount, EveryKindOfChangeMovesTheCount) {
  // Order matters: "copy" makes the file that "rename" moves, and "folders" makes a/b for the
  // later delete and remove steps.
  testing_support::TempDir dir;
  const std::string file = dir / "file";
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"replace", [&] { utils::ReplaceFileContents(file, "1\n"); }},
      {"copy", [&] { utils::CopyFileEx(file, dir / "copy", false); }},
      {"rename", [&] { utils::RenameFileEx(dir / "copy", dir / "renamed"); }},
      {"toggle", [&] { utils::ToggleFirstByte(file, 1); }},
      {"folders", [&] { utils::ForceDirectories(dir / "a/b"); }},
      {"private file", [&] { utils::WriteNewPrivateFile(dir / "private", "x"); }},
      {"delete files", [&] { utils::DeleteFolderFiles(dir / "a", true); }},
      {"delete tree", [&] { utils::DeleteFolderTree(dir / "a", true); }},
      {"remove folder", [&] { utils::RemoveFolder(dir / "a"); }},
      {"child",
       [&] {
         utils::ChildCommand child;
         child.executable = "/bin/true";
         // Running any child counts as a change, since the child may have written files.
         utils::RunChild(child);
       }},
      {"emptied log",
       [&] {
         utils::AppendWriter log;
         // Opening with kEmpty truncates an existing log, which counts as a change even before
         // anything is written.
         log.Open(dir / "log", 0644, utils::AppendWriter::Flush::kToKernel,
                  utils::AppendWriter::Existing::kEmpty);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::uint64_t before = utils::FileChangeCount();
    c.change();
    EXPECT_GT(utils::FileChangeCount(), before);
  }
  // Reading does not.
  const std::uint64_t before = utils::FileChangeCount();
  // Reading bytes and an existence check that opens the file leave the count as it was.
  utils::ReadFileBytes(file);
  utils::FileExistsEx(file, true);
  EXPECT_EQ(utils::FileChangeCount(), before);
}

}  // namespace
