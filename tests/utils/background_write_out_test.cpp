#include "utils/background_write_out.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/dirty_pages.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;
using testing_support::WriteTextFile;

// Once Finish answers, every listed file's writes have started (no dirty page left waiting):
// more files than one helper's share, so the shares must add up to the whole list. A path that
// is gone, a folder and a link in the list are passed over.
TEST(BackgroundWriteOutTest, EveryListedFileIsBeingWrittenWhenFinished) {
  TempDir dir;
  if (!testing_support::UnwrittenPagesShowIn(dir.Path()))
    GTEST_SKIP() << "unwritten pages cannot be told apart here (not root, or a memory file system)";
  std::vector<std::string> files;
  for (int i = 0; i < 150; ++i) {
    files.push_back(dir / ("sub/f" + std::to_string(i)));
    WriteTextFile(files.back(), std::string(9000 + i, static_cast<char>('a' + i % 26)));
  }
  std::vector<std::string> paths = files;
  ASSERT_EQ(::symlink(files.front().c_str(), (dir / "link").c_str()), 0);
  for (const char* other : {"gone", "sub", "link"}) paths.insert(paths.begin() + 70, dir / other);

  utils::BackgroundWriteOut writeOut;
  writeOut.Start(paths);
  writeOut.Finish();
  for (const std::string& file : files)
    EXPECT_EQ(testing_support::HasDirtyPages(file), false) << file;
}

}  // namespace
