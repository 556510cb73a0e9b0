/*
 * Tests Read from Binary File and Write to Binary File through short scripts. A read that fails
 * does not end the script: the answer variable receives PELK_OPEN_FAILED, PELK_SEEK_FAILED or
 * PELK_READ_FAILED. A write to a missing or non-regular file, or a malformed offset, ends the run
 * with 11, and the later lines never run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "engine/script_harness.h"
#include "engine/script_line.h"

namespace {

using testing_support::ReadTextFile;
using testing_support::ScriptHarness;
using testing_support::ScriptLine;
using testing_support::WriteTextFile;

// offset and count are kept as the script's text, so negative and non-numeric values reach the
// command unparsed.
struct ReadCase {
  const char* name;
  std::string content;
  const char* offset;
  const char* count;
  const char* answer;
};

class ReadFromBinaryFileTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadFromBinaryFileTest, AnswersTheTextOrTheFailure) {
  ScriptHarness h;
  WriteTextFile(h.Path("data.bin"), GetParam().content);
  ASSERT_EQ(h.Run({ScriptLine({"Read from Binary File", h.Path("data.bin"), "ANSWER",
                               GetParam().offset, GetParam().count})}),
            0);
  EXPECT_EQ(h.Var("ANSWER"), GetParam().answer);
}

// Traced on the ten bytes "0123456789": offset 2, count 3 gives "234". Offset 10 is the length
// itself, so the seek fails. Offset 8 with count 4 would need bytes up to 11, so the read fails
// instead of answering "89" short. Offset 8 with count 2 ends exactly at the last byte and
// succeeds. A zero or negative count is a read failure.
INSTANTIATE_TEST_SUITE_P(
    Reads, ReadFromBinaryFileTest,
    ::testing::Values(ReadCase{"Middle", "0123456789", "2", "3", "234"},
                      ReadCase{"StopsAtZeroByte", std::string("ab\0cd", 5), "0", "5", "ab"},
                      ReadCase{"TrimsControlsAndBlanks", " \t\x01word one\r\n ", "0", "14",
                               "word one"},
                      ReadCase{"OffsetAtTheEnd", "0123456789", "10", "1", "PELK_SEEK_FAILED"},
                      ReadCase{"NegativeOffset", "0123456789", "-1", "1", "PELK_SEEK_FAILED"},
                      ReadCase{"PastTheEnd", "0123456789", "8", "4", "PELK_READ_FAILED"},
                      ReadCase{"ZeroCount", "0123456789", "0", "0", "PELK_READ_FAILED"},
                      ReadCase{"NegativeCount", "0123456789", "0", "-3", "PELK_READ_FAILED"},
                      ReadCase{"UpToTheLastByte", "0123456789", "8", "2", "89"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(BinaryFileCommands, MissingFileOrNoRegularFileReadsAsOpenFailure) {
  ScriptHarness h;
  // Opening a FIFO for reading with no writer would normally block. The run returns here, so the
  // command turns away a pipe, and also the device /dev/zero, as an open failure rather than
  // waiting or reading from it.
  ASSERT_EQ(::mkfifo(h.Path("pipe").c_str(), 0600), 0);
  ASSERT_EQ(h.Run({ScriptLine({"Read from Binary File", h.Path("none.bin"), "ANSWER", "0", "1"}),
                   ScriptLine({"Read from Binary File", h.Path("pipe"), "PIPE", "0", "1"}),
                   ScriptLine({"Read from Binary File", "/dev/zero", "DEVICE", "0", "1"})}),
            0);
  EXPECT_EQ(h.Var("ANSWER"), "PELK_OPEN_FAILED");
  EXPECT_EQ(h.Var("PIPE"), "PELK_OPEN_FAILED");
  EXPECT_EQ(h.Var("DEVICE"), "PELK_OPEN_FAILED");
}

// Written through a copy that replaces it: a named pipe or a device is no file to patch.
TEST(BinaryFileCommands, WritingSomethingOtherThanARegularFileEndsTheScript) {
  ScriptHarness h;
  ASSERT_EQ(::mkfifo(h.Path("pipe").c_str(), 0600), 0);
  // A write to a pipe ends the run with 11, whereas a read from a pipe only sets the answer
  // variable.
  EXPECT_EQ(h.Run({ScriptLine({"Write to Binary File", h.Path("pipe"), "x", "0", "FALSE"})}), 11);
}

TEST(BinaryFileCommands, WritesAtTheOffsetWithOptionalZeroByte) {
  ScriptHarness h;
  const std::string path = h.Path("data.bin");
  WriteTextFile(path, "0123456789");
  h.Assign("WORD", "ab");
  // Traced on "0123456789": "ab" at offset 2 gives "01ab456789". "XY" at offset 7 with TRUE adds a
  // zero byte at index 9. "end" at offset 12 lies past the 10-byte end, so indices 10 and 11 are
  // filled with zero bytes and the file reaches 15 bytes. Offset -1 writes nothing, and the run
  // still returns 0.
  ASSERT_EQ(h.Run({ScriptLine({"Write to Binary File", path, "$WORD$", "2", "FALSE"}),
                   ScriptLine({"Write to Binary File", path, "XY", "7", "TRUE"}),
                   ScriptLine({"Write to Binary File", path, "end", "12", "FALSE"}),
                   ScriptLine({"Write to Binary File", path, "never", "-1", "FALSE"})}),
            0);
  // The explicit length 15 keeps the embedded zero bytes that a C string literal would cut off.
  EXPECT_EQ(ReadTextFile(path), std::string("01ab456XY\0\0\0end", 15));
}

// A missing target is never created. The run stops before AFTER is set, and the trace names the
// file.
TEST(BinaryFileCommands, WritingAMissingFileEndsTheScript) {
  ScriptHarness h;
  ASSERT_EQ(h.Run({ScriptLine({"Write to Binary File", h.Path("none.bin"), "x", "0", "FALSE"}),
                   ScriptLine({"Evaluate Expression", "\"1\" = \"1\"", "AFTER"})}),
            11);
  EXPECT_FALSE(h.Exists("AFTER"));
  EXPECT_THAT(h.Trace(), ::testing::Contains(::testing::HasSubstr("none.bin")));
  EXPECT_FALSE(std::filesystem::exists(h.Path("none.bin")));
}

// A non-numeric offset ends the run, unlike a negative one, and ANSWER is never assigned.
TEST(BinaryFileCommands, MalformedOffsetEndsTheScript) {
  ScriptHarness h;
  WriteTextFile(h.Path("data.bin"), "0123");
  EXPECT_EQ(h.Run({ScriptLine({"Read from Binary File", h.Path("data.bin"), "ANSWER", "x", "1"})}),
            11);
  EXPECT_FALSE(h.Exists("ANSWER"));
}

}  // namespace
