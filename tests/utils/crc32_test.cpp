#include "utils/crc32.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;
using testing_support::WriteTextFile;

TEST(FileCRC32, GivesTheStandardCheckValue) {
  TempDir dir;
  WriteTextFile(dir / "abc", "abc");
  EXPECT_EQ(utils::FileCRC32(dir / "abc"), 0x352441C2u);
  WriteTextFile(dir / "check", "123456789");
  EXPECT_EQ(utils::FileCRC32(dir / "check"), 0xCBF43926u);
  WriteTextFile(dir / "empty", "");
  EXPECT_EQ(utils::FileCRC32(dir / "empty"), 0u);
  EXPECT_EQ(utils::FileCRC32(dir / "missing"), 0u);
  EXPECT_EQ(utils::FileCRC32("/dev/zero"), 0u);  // would never end
}

TEST(FileCRC32, SpansReadBlocksLikeOneBuffer) {
  TempDir dir;
  std::string content;
  for (int i = 0; i < 200000; ++i) content += static_cast<char>((i * 7919) % 251);
  WriteTextFile(dir / "big", content);
  // The text's register is the file's checksum before the final inversion.
  EXPECT_EQ(utils::FileCRC32(dir / "big"), ~utils::StringCRC32(content));
}

TEST(StringAndBufferCRC32, KeepTheRegisterUninvertedAndNeverAnswerZero) {
  EXPECT_EQ(utils::StringCRC32("abc"), ~0x352441C2u);
  EXPECT_EQ(utils::StringCRC32(""), 0xFFFFFFFFu);
  std::uint32_t out = 0;
  utils::StringCRC32("abc", out);
  EXPECT_EQ(out, ~0x352441C2u);
  EXPECT_EQ(utils::BufferCRC32("abc", 3), ~0x352441C2u + 3);
  EXPECT_EQ(utils::BufferCRC32("x", 0), 0xFFFFFFFFu);
  // Four bytes of all bits set drive the register to exactly 0.
  EXPECT_EQ(utils::StringCRC32(std::string(4, '\xff')), 1u);
  // These drive it to 0xFFFFFFFC, and adding the length 4 wraps to 0.
  const unsigned char wraps[] = {0x1f, 0x06, 0x3b, 0xdb};
  EXPECT_EQ(utils::BufferCRC32(wraps, sizeof(wraps)), 1u);
}

}  // namespace
