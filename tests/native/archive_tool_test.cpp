/*
 * Checks the wrapper that runs an external archiver found in the library folder as zelt.lib. When
 * 7zz is installed, it serves as that archiver, and the tests check extraction with and without
 * stored folders, overwrite choices, encrypted archives and compression round trips. A recording
 * shell script in its place logs each run's arguments, the lines and mode of its list files, and
 * its standard input, and exits with codes taken in turn from a file. These tests check exact
 * command lines, that passwords travel only on standard input, the file pass and folder pass of
 * compression, and where list files go. The remaining tests check the switch text built from
 * level, header encryption and processor count.
 */
#include "native/archive_tool.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/engine_globals.h"
#include "support/temp_dir.h"
#include "utils/errors.h"
#include "utils/locations.h"
#include "utils/process_runner.h"
#include "utils/text_case.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadTextFile;
using testing_support::TempDir;
using testing_support::WriteTextFile;
using Args = std::vector<std::string>;

// Tests that need the real archiver skip when this path is not executable.
constexpr const char* kArchiver = "/usr/bin/7zz";

// Gives each test a library folder of its own and puts the old one back afterwards.
class ArchiveToolTest : public testing::Test {
 protected:
  // The library folder is a global, so SetUp saves it and TearDown restores it; UseArchiveTool in
  // both undoes a test's switch to UseArchiveToolEx.
  void SetUp() override {
    savedLibrary_ = utils::LibraryFolder();
    fs::create_directories(library_);
    utils::SetLibraryFolderForTesting(library_);
    native::UseArchiveTool();
  }
  void TearDown() override {
    utils::SetLibraryFolderForTesting(savedLibrary_);
    native::UseArchiveTool();
  }

  // Files left in the library folder besides the archiver (list files must be gone).
  Args LibraryLeftovers() const {
    // The archiver's own entry is skipped; any other entry is a list file left behind.
    Args names;
    for (const auto& entry : fs::directory_iterator(library_))
      if (entry.path().filename() != "zelt.lib") names.push_back(entry.path().filename());
    return names;
  }

  TempDir dir_;
  // It is declared after dir_, so dir_ exists when this initialiser runs, since members are built
  // in declaration order.
  std::string library_ = dir_ / "lib";

 private:
  std::string savedLibrary_;
};

// The real archiver plays zelt.lib.
class RealArchiverTest : public ArchiveToolTest {
 protected:
  void SetUp() override {
    if (::access(kArchiver, X_OK) != 0) GTEST_SKIP() << kArchiver << " is not installed";
    ArchiveToolTest::SetUp();
    // The link makes the real archiver answer at the path the wrapper runs.
    fs::create_symlink(kArchiver, library_ + "/zelt.lib");
    WriteTextFile(dir_ / "src/top.txt", "top");
    WriteTextFile(dir_ / "src/sub/inner.txt", "inner");
  }

  // Builds an archive of src/ with the archiver directly, as the build tool would.
  std::string MakeArchive(const std::string& name, const Args& switches) {
    utils::ChildCommand child;
    child.executable = kArchiver;
    child.arguments = {"a"};
    child.arguments.insert(child.arguments.end(), switches.begin(), switches.end());
    child.arguments.push_back(dir_ / name);
    child.arguments.push_back("top.txt");
    child.arguments.push_back("sub");
    child.workingFolder = dir_ / "src";
    EXPECT_EQ(utils::RunChild(child).rawStatus, 0);
    return dir_ / name;
  }

  bool Extract(const std::string& archive, const std::string& password, const std::string& out,
               bool keepPaths = true, bool overwriteAll = true) {
    std::string message;
    // The message is discarded; tests that check messages use the recording archiver instead.
    return native::ExtractWithArchiveTool(archive, password, out, keepPaths, overwriteAll, message,
                                          nullptr);
  }
};

TEST_F(RealArchiverTest, ExtractsWithAndWithoutTheStoredFolders) {
  std::string archive = MakeArchive("plain.7z", {});
  ASSERT_TRUE(Extract(archive, "", dir_ / "with", true));
  EXPECT_EQ(ReadTextFile(dir_ / "with/sub/inner.txt"), "inner");
  EXPECT_EQ(ReadTextFile(dir_ / "with/top.txt"), "top");
  // With keepPaths false, sub/inner.txt lands directly in the output folder, and no sub folder is
  // made.
  ASSERT_TRUE(Extract(archive, "", dir_ / "flat", false));
  EXPECT_EQ(ReadTextFile(dir_ / "flat/inner.txt"), "inner");
  EXPECT_FALSE(fs::exists(dir_ / "flat/sub/inner.txt"));
  // A missing archive gives false, unlike a missing archiver, which throws.
  EXPECT_FALSE(Extract(dir_ / "missing.7z", "", dir_ / "none"));
}

TEST_F(RealArchiverTest, OverwritesOrSkipsExistingFiles) {
  std::string archive = MakeArchive("plain.7z", {});
  for (bool overwrite : {true, false}) {
    std::string out = dir_ / (overwrite ? "over" : "skip");
    // A file already there must survive when overwriting is off and be replaced when it is on.
    WriteTextFile(out + "/top.txt", "old");
    ASSERT_TRUE(Extract(archive, "", out, true, overwrite));
    EXPECT_EQ(ReadTextFile(out + "/top.txt"), overwrite ? "top" : "old");
    EXPECT_EQ(ReadTextFile(out + "/sub/inner.txt"), "inner");
  }
}

TEST_F(RealArchiverTest, ExtractsEncryptedArchivesOnlyWithTheRightPassword) {
  // Blanks, quotes and a non-ASCII letter show that the password reaches the archiver unchanged.
  const std::string password = "pa ss \"wört\"";
  // With -mhe=on the file names are encrypted too; both forms must refuse a wrong or empty
  // password.
  for (const char* headers : {"-mhe=on", "-mhe=off"}) {
    SCOPED_TRACE(headers);
    std::string archive =
        MakeArchive(std::string("enc") + headers + ".7z", {"-p" + password, headers});
    EXPECT_FALSE(Extract(archive, "wrong", dir_ / "wrong"));
    EXPECT_FALSE(Extract(archive, "", dir_ / "none"));  // must fail, not wait for a password
    ASSERT_TRUE(Extract(archive, password, dir_ / (std::string("right") + headers)));
    EXPECT_EQ(ReadTextFile(dir_ / (std::string("right") + headers) + "/sub/inner.txt"), "inner");
  }
}

TEST_F(RealArchiverTest, CompressesFilesAndFoldersIntoOneEncryptedArchive) {
  std::string archive = dir_ / "out dir/made.7z";
  fs::create_directories(dir_ / "out dir");
  // A non-ASCII name with blanks must survive the list file and come back with the same bytes.
  WriteTextFile(dir_ / "src/ünï cødé.txt", "unicode");
  std::string message = "untouched";
  ASSERT_TRUE(native::CompressWithArchiveTool(archive, "s3cret", "1", message,
                                              {dir_ / "src/top.txt", dir_ / "src/ünï cødé.txt"},
                                              {dir_ / "src/sub"}, nullptr));
  // A successful compression leaves the message as the caller passed it.
  EXPECT_EQ(message, "untouched");
  EXPECT_TRUE(LibraryLeftovers().empty());

  EXPECT_FALSE(Extract(archive, "wrong", dir_ / "wrong"));
  ASSERT_TRUE(Extract(archive, "s3cret", dir_ / "back"));
  EXPECT_EQ(ReadTextFile(dir_ / "back/top.txt"), "top");
  EXPECT_EQ(ReadTextFile(dir_ / "back/ünï cødé.txt"), "unicode");
  EXPECT_EQ(ReadTextFile(dir_ / "back/sub/inner.txt"), "inner");
}

TEST_F(RealArchiverTest, ALostFileFailsTheCompression) {
  std::string message;
  // The missing input fails the run, and the list file is still removed.
  EXPECT_FALSE(native::CompressWithArchiveTool(dir_ / "bad.7z", "", "5", message,
                                               {dir_ / "src/missing.txt"}, {}, nullptr));
  EXPECT_TRUE(LibraryLeftovers().empty());
}

TEST_F(ArchiveToolTest, AMissingArchiverRaises) {
  std::string message;
  // With no archiver in the library folder, both calls raise ProcessStartError and leave no list
  // file.
  EXPECT_THROW(
      native::ExtractWithArchiveTool(dir_ / "a.7z", "", dir_ / "out", true, true, message, nullptr),
      utils::ProcessStartError);
  EXPECT_THROW(
      native::CompressWithArchiveTool(dir_ / "a.7z", "pw", "5", message, {dir_ / "f"}, {}, nullptr),
      utils::ProcessStartError);
  EXPECT_TRUE(LibraryLeftovers().empty());
}

TEST_F(ArchiveToolTest, ThePathFollowsTheLibraryFolder) {
  EXPECT_EQ(native::ArchiveToolPath(), library_ + "/zelt.lib");
  // Switching to the other tool changes only the file name in the same library folder.
  native::UseArchiveToolEx();
  EXPECT_EQ(native::ArchiveToolPath(), library_ + "/zeltex.lib");
}

// A recording archiver: each run appends its arguments, the lines and mode of each list file
// it is given, and its standard input; it exits with the codes of its exit-codes file in turn.
class RecordingArchiverTest : public ArchiveToolTest {
 protected:
  // A run's arguments, the lines of its @ list file, that file's octal mode as stat prints it, and
  // all of its standard input joined with newlines.
  struct Run {
    Args arguments;
    Args listLines;
    std::string listMode;
    std::string input;
  };

  void SetUp() override {
    ArchiveToolTest::SetUp();
    // The script logs RUN, then ARG for each argument, and for an @file argument each LIST line
    // and the file's MODE. It then logs stdin as INPUT lines, takes the first line of exit-codes,
    // deletes that line, and exits with it, or with 0 when the file is missing or empty.
    std::string script =
        "#!/bin/sh\n"
        "log='" +
        (dir_ / "runs.log") +
        "'\n"
        "echo RUN >> \"$log\"\n"
        "for a in \"$@\"; do\n"
        "  echo \"ARG $a\" >> \"$log\"\n"
        "  case \"$a\" in @*) f=\"${a#@}\"\n"
        "    while IFS= read -r l; do echo \"LIST $l\" >> \"$log\"; done < \"$f\"\n"
        "    echo \"MODE $(stat -c %a \"$f\")\" >> \"$log\";;\n"
        "  esac\n"
        "done\n"
        "while IFS= read -r l; do echo \"INPUT $l\" >> \"$log\"; done\n"
        "codes='" +
        (dir_ / "exit-codes") +
        "'\n"
        "code=$(head -n 1 \"$codes\" 2>/dev/null); sed -i 1d \"$codes\" 2>/dev/null\n"
        "exit ${code:-0}\n";
    // Owner-only mode 0700 is enough for the test process to run the script.
    WriteTextFile(library_ + "/zelt.lib", script);
    ::chmod((library_ + "/zelt.lib").c_str(), 0700);
  }

  // One exit code per line, used by successive runs in order.
  void ExitCodes(const std::string& lines) { WriteTextFile(dir_ / "exit-codes", lines); }

  std::vector<Run> Runs() const {
    std::vector<Run> runs;
    if (!fs::exists(dir_ / "runs.log")) return runs;
    std::string text = ReadTextFile(dir_ / "runs.log");
    size_t start = 0;
    // Each RUN line opens a new record that the following lines fill; a last line without a
    // newline is not read.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      std::string line = text.substr(start, end - start);
      if (line == "RUN")
        runs.emplace_back();
      else if (line.rfind("ARG ", 0) == 0)
        runs.back().arguments.push_back(line.substr(4));
      else if (line.rfind("LIST ", 0) == 0)
        runs.back().listLines.push_back(line.substr(5));
      else if (line.rfind("MODE ", 0) == 0)
        runs.back().listMode = line.substr(5);
      else if (line.rfind("INPUT ", 0) == 0)
        runs.back().input += line.substr(6) + "\n";
    }
    return runs;
  }

  std::string message_;
};

TEST_F(RecordingArchiverTest, ExtractionArgumentsAndPasswordOnInput) {
  struct Case {
    bool keepPaths;
    bool overwriteAll;
    std::string password;
    Args arguments;
    std::string input;
  };
  const std::string archive = "/media/my disk/pay load.7z";
  // keepPaths picks x or e, and overwriteAll picks -aoa or -aos. The output folder is joined to -o
  // as one argument despite its blank, and a password arrives on stdin with a newline, while an
  // empty one sends nothing.
  const Case cases[] = {
      {true, true, "", {"x", archive, "-o/out/put dir", "-aoa"}, ""},
      {false, false, "", {"e", archive, "-o/out/put dir", "-aos"}, ""},
      {true, false, "pa ss", {"x", archive, "-o/out/put dir", "-aos"}, "pa ss\n"},
  };
  for (const auto& c : cases) {
    fs::remove(dir_ / "runs.log");
    EXPECT_TRUE(native::ExtractWithArchiveTool(archive, c.password, "/out/put dir", c.keepPaths,
                                               c.overwriteAll, message_, nullptr));
    auto runs = Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].arguments, c.arguments);
    EXPECT_EQ(runs[0].input, c.input);
  }
  // The script exits with 2, so the extraction fails, and message_ is expected to be empty
  // afterwards.
  ExitCodes("2\n");
  EXPECT_FALSE(native::ExtractWithArchiveTool(archive, "", "/o", true, true, message_, nullptr));
  EXPECT_EQ(message_, "");
}

TEST_F(RecordingArchiverTest, ARelativeArchiveNameIsNeverTakenForASwitch) {
  // A name starting with - or @ would be read as a switch or a list file, so the wrapper passes it
  // with a ./ prefix.
  for (const std::string name : {"-sdel.7z", "@list.7z"}) {
    fs::remove(dir_ / "runs.log");
    native::ExtractWithArchiveTool(name, "", "/o", true, true, message_, nullptr);
    auto runs = Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].arguments[1], "./" + name);
  }
}

TEST_F(RecordingArchiverTest, CompressionRunsAFilePassThenARecursiveFolderPass) {
  ASSERT_TRUE(native::CompressWithArchiveTool("/out/a b.7z", "pw", "7", message_,
                                              {"/f/one", "/f/t w o"}, {"/d/x", "/d/y"}, nullptr));
  auto runs = Runs();
  ASSERT_EQ(runs.size(), 2u);
  for (const auto& run : runs) {
    // The file pass has five arguments and the folder pass six, with -r inserted; -p has no value,
    // so the archiver asks for the password and reads it from stdin.
    ASSERT_EQ(run.arguments.size(), run.arguments[4] == "-r" ? 6u : 5u);
    EXPECT_EQ(Args(run.arguments.begin(), run.arguments.begin() + 4),
              (Args{"a", "-p", "-mx7", "/out/a b.7z"}));
    const std::string& list = run.arguments.back();
    // The list file lies in the library folder, and its name begins with {.
    EXPECT_EQ(list.rfind("@" + library_ + "/{", 0), 0u) << list;
    EXPECT_EQ(run.listMode, "600");
    // The password is sent twice because the archiver asks again to confirm a new password when
    // compressing.
    EXPECT_EQ(run.input, "pw\npw\n");  // asked again to confirm a new password
  }
  EXPECT_NE(runs[0].arguments[4], "-r");
  EXPECT_EQ(runs[0].listLines, (Args{"/f/one", "/f/t w o"}));
  EXPECT_EQ(runs[1].arguments[4], "-r");
  EXPECT_EQ(runs[1].listLines, (Args{"/d/x", "/d/y"}));
  // Each pass gets its own list file.
  EXPECT_NE(runs[0].arguments.back(), runs[1].arguments.back());
  EXPECT_TRUE(LibraryLeftovers().empty());
}

TEST_F(RecordingArchiverTest, APasswordNeverAppearsOnTheCommandLine) {
  ASSERT_TRUE(
      native::CompressWithArchiveTool("/a.7z", "TopSecret", "5", message_, {"/f"}, {}, nullptr));
  ASSERT_TRUE(
      native::ExtractWithArchiveTool("/a.7z", "TopSecret", "/o", true, true, message_, nullptr));
  for (const auto& run : Runs())
    for (const auto& argument : run.arguments)
      EXPECT_EQ(argument.find("TopSecret"), std::string::npos) << argument;
  // A password that cannot travel as one line is refused rather than cut.
  EXPECT_FALSE(
      native::ExtractWithArchiveTool("/a.7z", "two\nlines", "/o", true, true, message_, nullptr));
  EXPECT_EQ(Runs().size(), 2u);
}

TEST_F(RecordingArchiverTest, AFailingFilePassSkipsTheFolderPass) {
  // The file pass exits with 1, so the folder pass never runs; its list file is still cleaned up.
  ExitCodes("1\n0\n");
  EXPECT_FALSE(
      native::CompressWithArchiveTool("/a.7z", "", "5", message_, {"/f"}, {"/d"}, nullptr));
  auto runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].listLines, (Args{"/f"}));
  EXPECT_TRUE(LibraryLeftovers().empty());
}

TEST_F(RecordingArchiverTest, TheResultIsThatOfTheLastPassAndEmptyListsRunNothing) {
  // With both lists empty, nothing runs and the message explains why.
  EXPECT_FALSE(native::CompressWithArchiveTool("/a.7z", "", "5", message_, {}, {}, nullptr));
  EXPECT_TRUE(Runs().empty());
  EXPECT_EQ(message_, "No files or folders to compress");

  // The file pass succeeds and the folder pass exits with 2; the later failure decides the result
  // and the message.
  ExitCodes("0\n2\n");
  EXPECT_FALSE(
      native::CompressWithArchiveTool("/a.7z", "", "5", message_, {"/f"}, {"/d"}, nullptr));
  EXPECT_EQ(Runs().size(), 2u);
  EXPECT_EQ(message_, "The archiver failed with exit code 2");

  ExitCodes("0\n");
  EXPECT_TRUE(native::CompressWithArchiveTool("/a.7z", "", "5", message_, {}, {"/d"}, nullptr));
  auto runs = Runs();
  ASSERT_EQ(runs.size(), 3u);
  // With no password, -p is left out; only the folder pass runs, with a, the level switch, the
  // archive, -r and the list file.
  EXPECT_EQ(runs[2].arguments, (Args{"a", "-mx5", "/a.7z", "-r", runs[2].arguments.back()}));
}

// A bundle that cannot be written (owned by root, read-only media) takes its list files in the
// run's support folder; with neither place there is no archiver run and the error says why.
TEST_F(RecordingArchiverTest, ListFilesGoToTheSupportFolderWhereTheBundleCannotBeWritten) {
  // A library folder below a regular file can never be created, so list files cannot go into the
  // bundle.
  WriteTextFile(dir_ / "plain file", "");  // below a file nothing can be made, not even by root
  utils::SetLibraryFolderForTesting(dir_ / "plain file/Library");
  const std::string support = dir_ / "support/";
  fs::create_directories(support);
  // The destructor puts the global support folder back even when an assertion leaves the test
  // early.
  struct RestoreSupportFolder {
    std::string saved = engine::Globals().supportFolder;
    ~RestoreSupportFolder() { engine::Globals().supportFolder = saved; }
  } restore;
  engine::Globals().supportFolder = support;
  EXPECT_TRUE(native::CompressWithArchiveTool("/a.7z", "", "5", message_, {"/f"}, {}, nullptr));
  auto runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].arguments.back().rfind("@" + support + "{", 0), 0u) << runs[0].arguments.back();
  EXPECT_EQ(runs[0].listLines, (Args{"/f"}));
  // The list file was taken from the support folder and removed after the run.
  EXPECT_TRUE(fs::is_empty(support));

  // With no support folder either, the call raises IoError before any run.
  engine::Globals().supportFolder = "";
  EXPECT_THROW(native::CompressWithArchiveTool("/a.7z", "", "5", message_, {"/f"}, {}, nullptr),
               utils::IoError);
  EXPECT_EQ(Runs().size(), 1u);
}

TEST_F(RecordingArchiverTest, TheLevelSwitchComesFromANumberOrAPresetText) {
  // A fixed processor count makes the preset text reproducible, since its thread switch depends on
  // that count.
  native::SetProcessorCountForTesting(8);
  std::string level3 = utils::UpperCase(native::CompressionSwitches("3", false));
  struct Case {
    std::string level;
    std::string levelSwitch;
  };
  // A number becomes -mx followed by the same number, even 12. A full preset text maps back to its
  // level, in either case. Any other text, or an empty one, gives -mx5.
  const Case cases[] = {
      {"7", "-mx7"},     {"12", "-mx12"},  // a number goes through unchanged
      {level3, "-mx3"},  {native::CompressionSwitches("0", true), "-mx0"},
      {"ultra", "-mx5"}, {"", "-mx5"},
  };
  for (const auto& c : cases) {
    fs::remove(dir_ / "runs.log");
    ASSERT_TRUE(
        native::CompressWithArchiveTool("/a.7z", "", c.level, message_, {"/f"}, {}, nullptr));
    auto runs = Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].arguments[1], c.levelSwitch) << c.level;
  }
  // Setting the count to 0 returns to the system's count, as the last test shows.
  native::SetProcessorCountForTesting(0);
}

class CompressionPresetTest : public testing::Test {
 protected:
  void TearDown() override { native::SetProcessorCountForTesting(0); }
};

// The switch text is "-ssw", the header switch, the thread switch, then the level's preset.
TEST_F(CompressionPresetTest, HeaderAndThreadSwitchesFollowTheLevelAndTheMachine) {
  struct Case {
    std::string level;
    bool encryptHeaders;
    int processors;
    std::string head;
  };
  // Levels 5 and 8 use two threads, level 3 uses at most three, and levels 0 and 2 use every
  // processor; with one processor the switch is -mmt=off.
  const Case cases[] = {
      {"5", true, 8, "-ssw -mhe=on -mmt=2 "},  // a large dictionary: two threads pay off
      {"8", false, 8, "-ssw -mhe=off -mmt=2 "},
      {"4", false, 1, "-ssw -mhe=off -mmt=off "},  // one processor: no threads
      {"3", true, 8, "-ssw -mhe=on -mmt=3 "},      // a middle dictionary: at most three
      {"3", true, 2, "-ssw -mhe=on -mmt=2 "},
      {"3", false, 1, "-ssw -mhe=off -mmt=off "},
      {"0", false, 8, "-ssw -mhe=off -mmt=8 "},  // small ones: every processor
      {"2", true, 16, "-ssw -mhe=on -mmt=16 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level + " on " + std::to_string(c.processors));
    native::SetProcessorCountForTesting(c.processors);
    const std::string text = native::CompressionSwitches(c.level, c.encryptHeaders);
    EXPECT_TRUE(text.starts_with(c.head)) << text;
    // The trailing blank lets the caller append further switches directly.
    EXPECT_TRUE(text.ends_with(" ")) << text;  // the caller appends further switches
  }
}

TEST_F(CompressionPresetTest, LevelsFourToEightAndUnknownLevelsShareTheStrongestPreset) {
  native::SetProcessorCountForTesting(8);
  const std::string strongest = native::CompressionSwitches("5", true);
  // Levels 6 to 9, an unknown word, an empty text and " 5" with a leading blank all give the level
  // 5 text.
  for (const char* level : {"4", "6", "7", "8", "9", "ultra", "", " 5"})
    EXPECT_EQ(native::CompressionSwitches(level, true), strongest) << level;
  std::set<std::string> weaker;
  for (const char* level : {"0", "1", "2", "3"})
    weaker.insert(native::CompressionSwitches(level, true));
  // Levels 0 to 3 each have their own text, and none equals the strongest preset.
  EXPECT_EQ(weaker.size(), 4u);
  EXPECT_FALSE(weaker.contains(strongest));
}

TEST_F(CompressionPresetTest, RecognisesALevelByItsFullTextOnThisMachine) {
  for (int processors : {1, 2, 8}) {
    native::SetProcessorCountForTesting(processors);
    for (int level = 0; level <= 8; ++level) {
      // Header encryption alternates with the level, to show it does not affect recognition.
      std::string text = native::CompressionSwitches(std::to_string(level), level % 2 == 0);
      // Levels 4 to 8 share one text: the first of them is found.
      std::string expected = level >= 4 ? "4" : std::to_string(level);
      EXPECT_EQ(native::CompressionLevelOf(text), expected) << level;
      // Recognition ignores letter case: the lower-cased text maps to the same level.
      EXPECT_EQ(native::CompressionLevelOf(utils::LowerCase(text)), expected) << level;
    }
  }
  native::SetProcessorCountForTesting(8);
  std::string level3 = native::CompressionSwitches("3", true);
  // The level 3 text built for 8 processors holds -mmt=3, but on 2 processors level 3 would give
  // -mmt=2, so the text is not recognised and falls back to 5.
  native::SetProcessorCountForTesting(2);  // another machine: its thread switch differs
  EXPECT_EQ(native::CompressionLevelOf(level3), "5");
  EXPECT_EQ(native::CompressionLevelOf("-mx9"), "5");
  EXPECT_EQ(native::CompressionLevelOf(""), "5");
}

TEST_F(CompressionPresetTest, ProcessorCountComesFromTheSystemUnlessSet) {
  // Unless a count is set, it is the number of online processors that sysconf reports.
  EXPECT_EQ(native::ProcessorCount(), static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN)));
  native::SetProcessorCountForTesting(1);
  EXPECT_EQ(native::ProcessorCount(), 1);
}

}  // namespace
