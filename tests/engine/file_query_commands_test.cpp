/*
 * Runs file and environment query commands of the script engine through ScriptHarness. Each test
 * builds script lines, expects the run to return 0, and then checks the variables the commands set
 * or the files they left. The cases pin down how missing paths, links, empty arguments and
 * unreadable files are answered.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/script_harness.h"
#include "engine/script_line.h"
#include "utils/volumes.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadTextFile;
using testing_support::ScriptHarness;
using testing_support::ScriptLine;
using testing_support::WriteTextFile;

TEST(FileQueryCommands, RenameMovesFilesAndFolders) {
  ScriptHarness h;
  WriteTextFile(h.Path("old.txt"), "content");
  WriteTextFile(h.Path("dir/inner.txt"), "inner");
  // The third rename names a source that does not exist; the run still returns 0 and no target
  // appears.
  ASSERT_EQ(h.Run({ScriptLine({"Rename File/Folder", h.Path("old.txt"), h.Path("new.txt")}),
                   ScriptLine({"Rename File/Folder", h.Path("dir"), h.Path("moved")}),
                   ScriptLine({"Rename File/Folder", h.Path("missing"), h.Path("other")})}),
            0);
  EXPECT_FALSE(fs::exists(h.Path("old.txt")));
  EXPECT_EQ(ReadTextFile(h.Path("new.txt")), "content");
  EXPECT_EQ(ReadTextFile(h.Path("moved/inner.txt")), "inner");
  EXPECT_FALSE(fs::exists(h.Path("other")));
}

TEST(FileQueryCommands, ExistenceOfFilesAndFolders) {
  ScriptHarness h;
  WriteTextFile(h.Path("file.txt"), "x");
  fs::create_directory(h.Path("folder"));
  fs::create_directory_symlink(h.Path("folder"), h.Path("folder-link"));
  fs::create_symlink(h.Path("file.txt"), h.Path("file-link"));
  struct Case {
    std::string path, kind, answer;
  };
  // The kind is "TRUE" for a file and "FALSE" for a folder, with an optional part after "|". A
  // link to a folder counts as a folder only with "|TRUE", and a trailing slash does not change
  // that. A link to a file counts as a file even with "|FALSE".
  const std::vector<Case> cases = {
      {"file.txt", "TRUE", "TRUE"},        {"file.txt", "TRUE|TRUE", "TRUE"},
      {"file-link", "TRUE|FALSE", "TRUE"}, {"folder", "TRUE", "FALSE"},
      {"missing", "TRUE|TRUE", "FALSE"},   {"folder", "FALSE", "TRUE"},
      {"folder/", "FALSE|FALSE", "TRUE"},  {"folder-link", "FALSE", "FALSE"},
      {"folder-link/", "FALSE", "FALSE"},  {"folder-link", "FALSE|TRUE", "TRUE"},
      {"file.txt", "FALSE|TRUE", "FALSE"}, {"missing", "FALSE|TRUE", "FALSE"},
  };
  std::vector<std::string> script;
  // Result variables R0, R1 and so on follow the case index, so a failure message can name its
  // case.
  for (size_t i = 0; i < cases.size(); ++i) {
    script.push_back(ScriptLine(
        {"Does File/Folder Exist", "R" + std::to_string(i), h.Path(cases[i].path), cases[i].kind}));
  }
  ASSERT_EQ(h.Run(script), 0);
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(h.Var("R" + std::to_string(i)), cases[i].answer)
        << cases[i].path << " " << cases[i].kind;
  }
}

TEST(FileQueryCommands, SizesSpaceAndLinks) {
  ScriptHarness h;
  WriteTextFile(h.Path("five.txt"), "12345");
  fs::create_symlink("five.txt", h.Path("relative-link"));
  // A missing file gives size -1, and an empty variable name for Get File Size does not fail the
  // run. "$TOTAL$" names the variable TOTAL, and the last argument of Check Disk Space picks free
  // space when TRUE and total space when FALSE.
  ASSERT_EQ(h.Run({ScriptLine({"Get File Size", "SIZE", h.Path("five.txt")}),
                   ScriptLine({"Get File Size", "NO_SIZE", h.Path("missing")}),
                   ScriptLine({"Get File Size", "", h.Path("five.txt")}),
                   ScriptLine({"Check Disk Space", "$TOTAL$", h.Path("five.txt"), "FALSE"}),
                   ScriptLine({"Check Disk Space", "FREE", h.Path("five.txt"), "TRUE"}),
                   ScriptLine({"Get Link Target", h.Path("relative-link"), "$TARGET$"}),
                   ScriptLine({"Get Link Target", h.Path("five.txt"), "NO_TARGET"})}),
            0);
  EXPECT_EQ(h.Var("SIZE"), "5");
  EXPECT_EQ(h.Var("NO_SIZE"), "-1");
  EXPECT_EQ(h.Var("TOTAL"), std::to_string(utils::DiskTotalBytes(h.Path("five.txt"))));
  EXPECT_GT(std::stoll(h.Var("FREE")), 0);
  EXPECT_LE(std::stoll(h.Var("FREE")), std::stoll(h.Var("TOTAL")));
  // The relative target is returned as stored in the link, not resolved to a full path.
  EXPECT_EQ(h.Var("TARGET"), "five.txt");
  // For a path that is not a link, the variable is defined but empty.
  EXPECT_TRUE(h.Exists("NO_TARGET"));
  EXPECT_EQ(h.Var("NO_TARGET"), "");
}

// The name lies in the user's own temporary folder; it is not created, so a second request
// answers it again until the file exists.
TEST(FileQueryCommands, TemporaryFileNamesAreFreeNamesInThePrivateFolder) {
  ScriptHarness h;
  ASSERT_EQ(h.Run({ScriptLine({"Get Temporary File", "$FIRST$"}),
                   ScriptLine({"Get Temporary File", "SECOND"})}),
            0);
  // The folder is the harness's temporary folder plus "zelt-" and the effective user id, so each
  // user gets a folder of their own.
  const std::string folder = h.TempFolder() + "zelt-" + std::to_string(::geteuid()) + "/";
  EXPECT_EQ(h.Var("FIRST"), folder + "qon00000.tmp");
  // No file is made for the first name, so the second request gets the same one.
  EXPECT_EQ(h.Var("SECOND"), folder + "qon00000.tmp");
  EXPECT_FALSE(fs::exists(h.Var("FIRST")));
  struct stat info {};
  // lstat checks the folder itself rather than anything a link might point at, and its mode must
  // be 0700.
  ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  WriteTextFile(folder + "qon00000.tmp", "");
  // A file and a folder both take their names, so the next free number is 00002.
  fs::create_directory(folder + "qon00001.tmp");
  ASSERT_EQ(h.Run({ScriptLine({"Get Temporary File", "THIRD"})}), 0);
  EXPECT_EQ(h.Var("THIRD"), folder + "qon00002.tmp");
}

TEST(FileQueryCommands, IniValues) {
  ScriptHarness h;
  // The Name value in Main has spaces around it, and the line starting with ";" is a comment.
  WriteTextFile(h.Path("app.ini"),
                "; settings\n[Main]\nName = Example App \nPath=/opt/app\n\n[Other]\nName=other\n");
  struct Case {
    std::string file, section, key, answer;
  };
  // Section and key match without regard to case and the value is trimmed; a missing key, section
  // or file, or an empty argument, gives an empty value.
  const std::vector<Case> cases = {
      {"app.ini", "Main", "Name", "Example App"},
      {"app.ini", "main", "PATH", "/opt/app"},
      {"app.ini", "Other", "Name", "other"},
      {"app.ini", "Main", "Missing", ""},
      {"app.ini", "", "Name", ""},
      {"app.ini", "Main", "", ""},
      {"missing.ini", "Main", "Name", ""},
      {"", "Main", "Name", ""},
  };
  std::vector<std::string> script;
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string file = cases[i].file.empty() ? "" : h.Path(cases[i].file);
    script.push_back(ScriptLine(
        {"Get INI File Settings", "V" + std::to_string(i), file, cases[i].section, cases[i].key}));
  }
  ASSERT_EQ(h.Run(script), 0);
  for (size_t i = 0; i < cases.size(); ++i) {
    // Even the empty answers define the variable.
    EXPECT_TRUE(h.Exists("V" + std::to_string(i)));
    EXPECT_EQ(h.Var("V" + std::to_string(i)), cases[i].answer) << i;
  }
}

TEST(FileQueryCommands, EnvironmentValuesByExactName) {
  ::setenv("ZELT_TEST_VALUE", "from the environment", 1);
  ::unsetenv("ZELT_TEST_VALUE_LONGER");
  ScriptHarness h;
  h.Assign("WHICH", "ZELT_TEST_VALUE");
  // $WHICH$ expands to the environment name before the lookup.
  ASSERT_EQ(h.Run({ScriptLine({"Get Environment", "$WHICH$", "$VALUE$"}),
                   ScriptLine({"Get Environment", "ZELT_TEST_VALUE_LONGER", "LONGER"}),
                   ScriptLine({"Get Environment", "zelt_test_value", "LOWER"})}),
            0);
  ::unsetenv("ZELT_TEST_VALUE");
  EXPECT_EQ(h.Var("VALUE"), "from the environment");
  // A name absent from the environment leaves "$" plus the name. The longer name is not matched by
  // its prefix and the lower-case name finds nothing, so the match is exact and case-sensitive.
  EXPECT_EQ(h.Var("LONGER"), "$ZELT_TEST_VALUE_LONGER");
  EXPECT_EQ(h.Var("LOWER"), "$zelt_test_value");
}

}  // namespace

namespace {

// A script can name any path: a device would be read until the memory is gone, a named pipe
// without a writer would block the run. Both read as files that cannot be read.
TEST(FileQueryCommands, DevicesAndPipesReadAsUnreadableFilesAtOnce) {
  ScriptHarness h;
  const std::string pipe = h.Path("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::vector<std::string> script;
  // The same four commands run once for the pipe and once for /dev/zero.
  for (const std::string& path : {pipe, std::string("/dev/zero")}) {
    script.push_back(ScriptLine({"Read from Text File", path, "LINE", "END"}));
    script.push_back(ScriptLine({"Write to Text File", h.Path("ends.txt"), "$END$", "FALSE"}));
    script.push_back(ScriptLine({"Get INI File Settings", "INI", path, "Main", "Key"}));
    script.push_back(ScriptLine({"Write to Text File", h.Path("ini.txt"), "[$INI$]", "FALSE"}));
  }
  ASSERT_EQ(h.Run(script), 0);
  // Read from Text File sets END to TRUE for both without blocking, and each write adds one line
  // to the file.
  EXPECT_EQ(ReadTextFile(h.Path("ends.txt")), "TRUE\nTRUE\n");
  // The INI lookup in either gives an empty value.
  EXPECT_EQ(ReadTextFile(h.Path("ini.txt")), "[]\n[]\n");
}

}  // namespace
