/*
 * Checks the Extract Path and Convert Path script commands by running short scripts through the
 * harness and reading the changed variables back. Each Extract Path case first stores a path in
 * its own variable, then replaces it with the part that its numeric code selects. Convert Path is
 * checked on files made in the harness's folder, resolving relative, dotted, environment and home
 * forms to full paths. Both commands write their result over the variable they name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/script_harness.h"
#include "support/temp_dir.h"

namespace {

using testing_support::ScriptHarness;

// One Extract Path check: the text stored, the part code and the value the variable must hold
// afterwards.
struct ExtractCase {
  std::string path;
  int code;
  std::string expected;
};

// The cases pin the rules: a leading dot belongs to the name, not an extension, a dot in a folder
// name is not an extension, and codes 8 and -1 leave the path as it was.
TEST(ExtractPathCommandTest, PartCodes) {
  const std::vector<ExtractCase> cases = {
      {"/Users/me/archive.tar.gz", 0, "archive.tar.gz"},
      {"/Users/me/archive.tar.gz", 1, "archive.tar"},
      {"/Users/me/archive.tar.gz", 2, "gz"},
      {"/Users/me/archive.tar.gz", 3, "/Users/me/"},
      {"/Users/me/archive.tar.gz", 4, "/Users/"},
      {"/Users/me/archive.tar.gz", 5, ""},
      {"/Users/me/.profile", 0, ".profile"},
      {"/Users/me/.profile", 1, ".profile"},
      {"/Users/me/.profile", 2, ""},
      {"/Users/me/.config.bak", 1, ".config"},
      {"/Users/me/.config.bak", 2, "bak"},
      {"/Users/my.folder/README", 1, "README"},
      {"/Users/my.folder/README", 2, ""},
      {"/Users/me/folder/", 0, ""},
      {"/Users/me/folder/", 3, "/Users/me/folder/"},
      {"/Users/me/folder/", 4, "/Users/me/"},
      {"/top.txt", 3, "/"},
      {"/top.txt", 4, ""},
      {"plain.txt", 3, ""},
      {"plain.txt", 4, ""},
      {"///server/share/file", 5, "//server/share/"},  // cleaning leaves "//" of "///"
      {R"(a\\\\b\\c)", 6, R"(a\\b\c)"},
      {"///a", 7, "/a"},
      {"/x/y.z", 8, "/x/y.z"},
      {"/x/y.z", -1, "/x/y.z"},
  };
  // Two script lines per case, each case with its own variable P<i>, so one run checks every case.
  std::vector<std::string> lines;
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string name = "P" + std::to_string(i);
    lines.push_back("Set Variable\t" + name + "\t" + cases[i].path);
    lines.push_back("Extract Path\t" + name + "\t" + std::to_string(cases[i].code));
  }
  ScriptHarness harness;
  // Stops here if the script fails, since the variables would then not hold results to compare.
  ASSERT_EQ(harness.Run(lines), 0);
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(harness.Var("P" + std::to_string(i)), cases[i].expected)
        << cases[i].path << " code " << cases[i].code;
  }
}

// A code field that does not read as an integer ends the run with 11 before the variable is
// written, so it keeps its path.
TEST(ExtractPathCommandTest, CodeThatIsNoIntegerEndsTheScript) {
  ScriptHarness harness;
  EXPECT_EQ(harness.Run({"Set Variable\tP\t/a/b", "Extract Path\tP\tname"}), 11);
  EXPECT_EQ(harness.Var("P"), "/a/b");
}

TEST(ConvertPathCommandTest, FullPathOfExistingFilesAndFolders) {
  ScriptHarness harness;
  const std::string base = harness.Path("setup");
  std::filesystem::create_directories(base + "/Sub Folder");
  // The environment variable is set for the run only, so the %...% form has a known folder to
  // expand to.
  testing_support::WriteTextFile(base + "/Sub Folder/file.txt", "x");
  ::setenv("ZELT_TEST_CONVERT_BASE", base.c_str(), 1);

  // RELATIVE, FOLDER and MISSING are relative, and the expected values show they are resolved
  // against SETUPPATH; a file that does not exist gives an empty result.
  harness.Run({
      "Set Variable\tSETUPPATH\t" + base,
      "Set Variable\tABSOLUTE\t" + base + "/Sub Folder/../Sub Folder//file.txt",
      "Set Variable\tRELATIVE\tSub Folder/./file.txt",
      "Set Variable\tFOLDER\t./Sub Folder/",
      "Set Variable\tMISSING\tSub Folder/none.txt",
      "Set Variable\tENVIRONMENT\t%ZELT_TEST_CONVERT_BASE%/Sub Folder",
      "Set Variable\tHOMEPATH\t~",
      "Convert Path\tABSOLUTE\tFALSE",
      "Convert Path\tRELATIVE\tTRUE",
      "Convert Path\tFOLDER\tFALSE",
      "Convert Path\tMISSING\tFALSE",
      "Convert Path\tENVIRONMENT\tFALSE",
      "Convert Path\tHOMEPATH\tFALSE",
  });
  ::unsetenv("ZELT_TEST_CONVERT_BASE");
  EXPECT_EQ(harness.Var("ABSOLUTE"), base + "/Sub Folder/file.txt");
  EXPECT_EQ(harness.Var("RELATIVE"), base + "/Sub Folder/file.txt");
  EXPECT_EQ(harness.Var("FOLDER"), base + "/Sub Folder/");
  EXPECT_EQ(harness.Var("MISSING"), "");
  EXPECT_EQ(harness.Var("ENVIRONMENT"), base + "/Sub Folder");
  const char* home = std::getenv("HOME");
  // The home check runs only where HOME names an existing folder, since the expected value comes
  // from it.
  if (home && std::filesystem::is_directory(home)) {
    EXPECT_EQ(harness.Var("HOMEPATH"), std::filesystem::path(home).lexically_normal().string());
  }
}

}  // namespace
