/*
 * Checks the XOR helpers: a file XORed with a repeating key, the first bytes of a file XORed with
 * one byte, and a text scrambler. In each case applying the same operation twice restores the
 * original. A missing file raises IoError.
 */
#include "utils/byte_scramblers.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "utils/errors.h"

namespace {

using testing_support::ReadTextFile;
using testing_support::TempDir;
using testing_support::WriteTextFile;

TEST(ByteScramblers, FileWithKeyCyclesThroughTheKey) {
  TempDir dir;
  const std::string path = dir / "data.bin";
  const std::string original("AB\0CD", 5);
  WriteTextFile(path, original);
  // The key repeats over the five bytes: 'A'^1 gives '@', 'B'^2 gives '@', 0^1 gives 1, 'C'^2
  // gives 'A' and 'D'^1 gives 'E'.
  utils::XorFileWithKey(path, "\x01\x02");
  EXPECT_EQ(ReadTextFile(path), std::string("@@\x01"
                                            "AE",
                                            5));
  utils::XorFileWithKey(path, "\x01\x02");
  EXPECT_EQ(ReadTextFile(path), original);
  // An empty key leaves the file unchanged.
  utils::XorFileWithKey(path, "");
  EXPECT_EQ(ReadTextFile(path), original);
  EXPECT_THROW(utils::XorFileWithKey(dir / "missing", "k"), utils::IoError);
}

TEST(ByteScramblers, FileHeadChangesOnlyTheFirstBytes) {
  TempDir dir;
  const std::string path = dir / "data.bin";
  WriteTextFile(path, "abcdef");
  utils::XorFileHead(path, 0x20, 3);
  EXPECT_EQ(ReadTextFile(path), "ABCdef");
  // A count past the end stops at the file's length, so all six bytes flip and "ABCdef" becomes
  // "abcDEF".
  utils::XorFileHead(path, 0x20, 100);
  EXPECT_EQ(ReadTextFile(path), "abcDEF");
  EXPECT_THROW(utils::XorFileHead(dir / "missing", 1, 1), utils::IoError);
}

TEST(ByteScramblers, TextScramblingIsItsOwnInverse) {
  const std::string text = "secret text é";
  const std::string scrambled = utils::XorText(text);
  EXPECT_EQ(scrambled.size(), text.size());
  // Every byte of the scrambled text differs from the original, including the bytes of the
  // two-byte é.
  for (size_t i = 0; i < text.size(); ++i) EXPECT_NE(scrambled[i], text[i]);
  EXPECT_EQ(utils::XorText(scrambled), text);
}

}  // namespace
