/*
 * Tests that the four readers of undo log text agree on where lines end, for the same bytes.
 * SplitLogLines works on a string, CountLogLines on a file descriptor, and ForwardLogLines and
 * ReverseLogLines read a file. LF, CRLF and lone CR all end a line, and a last line without an end
 * is not counted. The cases put line ends on the 64 KiB block boundary and use lines of exactly
 * kMaxUndoLogLine. count.cut is the byte offset after the last whole line end, and the reverse
 * reader is given the text cut there.
 */
#include "native/install/undo_log_lines.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "support/temp_dir.h"
#include "utils/errors.h"
#include "utils/unique_fd.h"

namespace {

using testing::ElementsAreArray;
using testing_support::TempDir;
using testing_support::WriteTextFile;

struct LinesCase {
  std::string name;
  std::string text;
  std::vector<std::string> lines;  // the complete lines, first to last
};

// Lines long enough that a line end falls on the readers' 64 KiB block boundary.
std::string Filler(size_t size) { return std::string(size, 'x'); }

class LogLinesTest : public testing::TestWithParam<LinesCase> {};

TEST_P(LogLinesTest, ForwardReverseAndSplitAgreeOnEveryLineEnd) {
  const LinesCase& c = GetParam();
  TempDir dir;
  WriteTextFile(dir / "log", c.text);
  utils::UniqueFd fd(::open((dir / "log").c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(fd.valid());

  EXPECT_THAT(native::SplitLogLines(c.text), ElementsAreArray(c.lines));
  native::LogLineCount count;
  ASSERT_TRUE(native::CountLogLines(fd.get(), count));
  EXPECT_EQ(count.lines, c.lines.size());

  native::ForwardLogLines forward(fd.get(), "log");
  std::vector<std::string> read;
  for (std::string line; forward.Next(line);) read.push_back(line);
  EXPECT_THAT(read, ElementsAreArray(c.lines));

  // The reverse reader sees the file after the repair: no line cut short at its end.
  WriteTextFile(dir / "whole", c.text.substr(0, static_cast<size_t>(count.cut)));
  utils::UniqueFd whole(::open((dir / "whole").c_str(), O_RDONLY | O_CLOEXEC));
  native::ReverseLogLines reverse(whole.get(), "whole");
  // The reverse reader yields the last line first, so the lines are stored from the back to the
  // front of the list.
  read.assign(c.lines.size(), "");
  for (auto it = read.rbegin(); it != read.rend(); ++it) reverse.Next(*it);
  EXPECT_THAT(read, ElementsAreArray(c.lines));
}

const size_t kBlock = 64 * 1024;

// In CrLfAcrossTheBlockEnd the first line is 65535 bytes, so its CR is the block's last byte and
// its LF the next block's first: both must count as one end, not a line end plus an empty line.
// The second line ends at byte 131071, the last byte of the second block. In LoneCrAtTheBlockEnd
// the byte after the CR is 'x', so the CR alone ends the line.
INSTANTIATE_TEST_SUITE_P(
    Texts, LogLinesTest,
    testing::Values(LinesCase{"Lf", "a\nb\n", {"a", "b"}},
                    LinesCase{"CrLf", "a\r\nb\r\n", {"a", "b"}},
                    LinesCase{"LoneCr", "a\rb\r", {"a", "b"}},
                    LinesCase{"MixedWithBlankLines", "a\r\r\n\nb\rc\n", {"a", "", "", "b", "c"}},
                    LinesCase{"LastLineCutShort", "a\r\nb", {"a"}},
                    LinesCase{"CrLfAcrossTheBlockEnd",
                              Filler(kBlock - 1) + "\r\n" + Filler(kBlock - 3) + "\r\nz\r\n",
                              {Filler(kBlock - 1), Filler(kBlock - 3), "z"}},
                    LinesCase{"LoneCrAtTheBlockEnd",
                              Filler(kBlock - 1) + "\r" + Filler(10) + "\r",
                              {Filler(kBlock - 1), Filler(10)}},
                    LinesCase{"LinesOfTheWholeBound",
                              Filler(native::kMaxUndoLogLine) + "\n" +
                                  Filler(native::kMaxUndoLogLine) + "\r\n",
                              {Filler(native::kMaxUndoLogLine), Filler(native::kMaxUndoLogLine)}}),
    [](const auto& param) { return param.param.name; });

// The forward reader returns "a" and then throws on the oversized line, with a message under 200
// characters that contains "damaged". The reverse reader returns "b" and then throws on reaching
// the same line.
TEST(LogLines, ALineOverTheBoundIsDamageEitherWay) {
  TempDir dir;
  WriteTextFile(dir / "log", "a\n" + Filler(native::kMaxUndoLogLine + 1) + "\nb\n");
  utils::UniqueFd fd(::open((dir / "log").c_str(), O_RDONLY | O_CLOEXEC));
  std::string line;
  native::ForwardLogLines forward(fd.get(), "log");
  ASSERT_TRUE(forward.Next(line));
  try {
    forward.Next(line);
    FAIL() << "a long line was read";
  } catch (const utils::RuntimeError& e) {
    EXPECT_LT(std::string(e.what()).size(), 200u);
    EXPECT_THAT(e.what(), testing::HasSubstr("damaged"));
  }
  native::ReverseLogLines reverse(fd.get(), "log");
  reverse.Next(line);
  EXPECT_EQ(line, "b");
  EXPECT_THROW(reverse.Next(line), utils::RuntimeError);
}

}  // namespace
