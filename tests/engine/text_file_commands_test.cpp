/*
 * Checks Read from Text File and Write to Text File through ScriptHarness, on files in the harness
 * folder. The reading position is kept per path across the lines of one run. Each read returns the
 * next line and whether it was the last one. A read after the end starts at the top, and reading
 * another path or writing the file being read starts it again. Writes append or insert one line
 * and rewrite the file with plain line feeds.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/script_harness.h"
#include "engine/script_line.h"

namespace {

using testing_support::ReadTextFile;
using testing_support::ScriptHarness;
using testing_support::ScriptLine;
using testing_support::WriteTextFile;

// Fields are the path, the variable for the line and the variable for the end flag, which may be
// left empty.
std::string Read(const std::string& path, const std::string& lineVar, const std::string& endVar) {
  return ScriptLine({"Read from Text File", path, lineVar, endVar});
}

// atTop is the truth field: true inserts the line at the top, false appends it.
std::string Write(const std::string& path, const std::string& line, const std::string& atTop) {
  return ScriptLine({"Write to Text File", path, line, atTop});
}

struct ReadCase {
  const char* name;
  const char* content;
  std::vector<std::pair<std::string, std::string>> reads;  // line, end of file
};

class ReadFromTextFileTest : public ::testing::TestWithParam<ReadCase> {};

// Successive reads of one path go on line by line; after the end the next read starts again.
TEST_P(ReadFromTextFileTest, ReadsLineAfterLine) {
  ScriptHarness h;
  const std::string path = h.Path("input.txt");
  WriteTextFile(path, GetParam().content);
  std::vector<std::string> script;
  for (size_t i = 0; i < GetParam().reads.size(); ++i)
    script.push_back(Read(path, "LINE" + std::to_string(i), "END" + std::to_string(i)));
  ASSERT_EQ(h.Run(script), 0);
  for (size_t i = 0; i < GetParam().reads.size(); ++i) {
    SCOPED_TRACE("read " + std::to_string(i));
    EXPECT_EQ(h.Var("LINE" + std::to_string(i)), GetParam().reads[i].first);
    EXPECT_EQ(h.Var("END" + std::to_string(i)), GetParam().reads[i].second);
  }
}

// The first case starts with three mark bytes and uses CR LF, and neither shows in the lines read.
// A last line without a line feed, as b, still counts and sets the end flag.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadFromTextFileTest,
    ::testing::Values(
        ReadCase{"ThreeLinesWithMarkAndCrLf",
                 "\xEF\xBB\xBF"
                 "one\r\ntwo\r\nthree\r\n",
                 {{"one", "FALSE"}, {"two", "FALSE"}, {"three", "TRUE"}, {"one", "FALSE"}}},
        ReadCase{"OneLine", "only\n", {{"only", "TRUE"}, {"only", "TRUE"}}},
        ReadCase{"EmptyLinesCount", "a\n\nb", {{"a", "FALSE"}, {"", "FALSE"}, {"b", "TRUE"}}},
        ReadCase{"UnicodeKept", "Grüße\n", {{"Grüße", "TRUE"}}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(TextFileCommands, ReadAllGivesTheRestJoinedAndEndsTheFile) {
  ScriptHarness h;
  const std::string path = h.Path("three.txt");
  WriteTextFile(path, "one\ntwo\nthree\n");
  ASSERT_EQ(h.Run({Read("#READALL\\" + path, "ALL", "ALL_END"), Read(path, "FIRST", ""),
                   Read("#READALL\\" + path, "REST", "REST_END")}),
            0);
  EXPECT_EQ(h.Var("ALL"), "one$NEWLINE$two$NEWLINE$three");
  EXPECT_EQ(h.Var("ALL_END"), "TRUE");
  EXPECT_EQ(h.Var("FIRST"), "one");
  EXPECT_EQ(h.Var("REST"), "two$NEWLINE$three");
  EXPECT_EQ(h.Var("REST_END"), "TRUE");
}

TEST(TextFileCommands, MissingOrUnreadableFileReadsAsEndOfFile) {
  ScriptHarness h;
  std::filesystem::create_directory(h.Path("folder"));
  // Neither a missing file nor a folder stops the run; each reads as an empty line with the end
  // flag set.
  ASSERT_EQ(h.Run({Read(h.Path("missing.txt"), "LINE", "END"),
                   Read(h.Path("folder"), "FOLDER_LINE", "FOLDER_END")}),
            0);
  EXPECT_TRUE(h.Exists("LINE"));
  EXPECT_EQ(h.Var("LINE"), "");
  EXPECT_EQ(h.Var("END"), "TRUE");
  EXPECT_EQ(h.Var("FOLDER_END"), "TRUE");
}

// Paths compare exactly: another spelling is another file.
TEST(TextFileCommands, PathsDifferingInCaseAreDifferentFiles) {
  ScriptHarness h;
  WriteTextFile(h.Path("a.txt"), "lower1\nlower2\n");
  WriteTextFile(h.Path("A.txt"), "upper1\nupper2\n");
  ASSERT_EQ(h.Run({Read(h.Path("a.txt"), "L1", ""), Read(h.Path("A.txt"), "U1", ""),
                   Read(h.Path("a.txt"), "L2", "")}),
            0);
  EXPECT_EQ(h.Var("L1"), "lower1");
  EXPECT_EQ(h.Var("U1"), "upper1");
  EXPECT_EQ(h.Var("L2"), "lower1");  // switching files starts the first one again
}

TEST(TextFileCommands, WriteAppendsInsertsAndCreates) {
  ScriptHarness h;
  const std::string existing = h.Path("existing.txt");
  WriteTextFile(existing,
                "\xEF\xBB\xBF"
                "first\r\nsecond");
  const std::string fresh = h.Path("fresh.txt");
  h.Assign("WORD", "value");
  // FALSE appends with $WORD$ expanded and TRUE inserts at the top; lower-case false and 0 read as
  // false too, and a missing file is created. The expected texts show the mark bytes dropped, CR
  // LF turned into a line feed, and a line feed added after the former last line.
  ASSERT_EQ(h.Run({Write(existing, "last $WORD$", "FALSE"), Write(existing, "top", "TRUE"),
                   Write(fresh, "one", "false"), Write(fresh, "two", "0")}),
            0);
  EXPECT_EQ(ReadTextFile(existing), "top\nfirst\nsecond\nlast value\n");
  EXPECT_EQ(ReadTextFile(fresh), "one\ntwo\n");
}

TEST(TextFileCommands, WriteWithoutATruthValueEndsTheScript) {
  ScriptHarness h;
  const std::string path = h.Path("file.txt");
  WriteTextFile(path, "keep\n");
  // An unknown truth field ends the run with 11 before the file is touched.
  EXPECT_EQ(h.Run({Write(path, "line", "maybe")}), 11);
  EXPECT_EQ(ReadTextFile(path), "keep\n");
}

TEST(TextFileCommands, WritingTheFileBeingReadStartsTheReadingAgain) {
  ScriptHarness h;
  const std::string path = h.Path("log.txt");
  WriteTextFile(path, "one\ntwo\n");
  // The write resets the reading of that path, so the next read returns the new top line, with the
  // end flag FALSE because lines follow.
  ASSERT_EQ(h.Run({Read(path, "BEFORE", "END_BEFORE"), Write(path, "zero", "TRUE"),
                   Read(path, "AFTER", "END_AFTER")}),
            0);
  EXPECT_EQ(h.Var("BEFORE"), "one");
  EXPECT_EQ(h.Var("AFTER"), "zero");
  EXPECT_EQ(h.Var("END_AFTER"), "FALSE");
}

// A file that exists but cannot be read is never replaced by the one new line.
TEST(TextFileCommands, WriteLeavesAnUnreadableFileAloneAndSaysSo) {
  ScriptHarness h;
  const std::string folder = h.Path("not-a-file");
  WriteTextFile(folder + "/inside.txt", "keep");
  // The run still returns 0; the failure shows only in LASTERROR, which names the path, and in the
  // trace.
  ASSERT_EQ(h.Run({Write(folder, "line", "FALSE")}), 0);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(ReadTextFile(folder + "/inside.txt"), "keep");
  EXPECT_THAT(h.Var("LASTERROR"), ::testing::HasSubstr(folder));
  EXPECT_THAT(h.Trace(), ::testing::Contains(::testing::HasSubstr("left the file untouched")));
}

// The end of a run closes the file, so the next run reads from the top again.
TEST(TextFileCommands, EndOfRunClosesTheOpenFile) {
  ScriptHarness h;
  const std::string path = h.Path("input.txt");
  WriteTextFile(path, "one\ntwo\n");
  ASSERT_EQ(h.Run({Read(path, "LINE", "")}), 0);
  ASSERT_EQ(h.Run({Read(path, "LINE", "")}), 0);
  EXPECT_EQ(h.Var("LINE"), "one");
}

}  // namespace
