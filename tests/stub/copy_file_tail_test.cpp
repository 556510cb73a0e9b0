/*
 * Tests CopyFileTail, which copies the bytes after an offset of one file into a new file and
 * reports whether any bytes were copied.
 */
#include "stub/copy_file_tail.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"
#include "utils/errors.h"

namespace {

using testing_support::ReadTextFile;
using testing_support::TempDir;
using testing_support::WriteTextFile;

TEST(CopyFileTail, CopiesWhatFollowsTheOffset) {
  TempDir dir;
  WriteTextFile(dir / "source", "HEADERpayload");
  EXPECT_TRUE(stub::CopyFileTail(dir / "source", dir / "tail", 6));
  EXPECT_EQ(ReadTextFile(dir / "tail"), "payload");
  EXPECT_TRUE(stub::CopyFileTail(dir / "source", dir / "whole", 0));
  EXPECT_EQ(ReadTextFile(dir / "whole"), "HEADERpayload");
}

TEST(CopyFileTail, NothingAfterTheOffsetWritesNothing) {
  TempDir dir;
  WriteTextFile(dir / "source", "HEADER");
  // An offset at the very end writes no file and returns false, while a missing source throws
  // IoError instead.
  EXPECT_FALSE(stub::CopyFileTail(dir / "source", dir / "tail", 6));
  EXPECT_FALSE(std::filesystem::exists(dir / "tail"));
  EXPECT_THROW(stub::CopyFileTail(dir / "missing", dir / "tail", 0), utils::IoError);
}

}  // namespace
