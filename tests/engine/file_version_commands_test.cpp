/*
 * Checks the Check File Version and Get File Version script commands against application bundles
 * whose Info.plist carries a CFBundleVersion. MakeBundle builds such a bundle with one program
 * file inside, and the parameterized suite walks the version comparisons case by case.
 */
#include <gtest/gtest.h>

#include "engine/script_harness.h"
#include "engine/script_line.h"

namespace {

using testing_support::ScriptHarness;
using testing_support::ScriptLine;
using testing_support::WriteTextFile;

// An application bundle whose Info.plist gives the version.
std::string MakeBundle(const ScriptHarness& h, const std::string& name,
                       const std::string& version) {
  const std::string bundle = h.Path(name + ".app");
  WriteTextFile(bundle + "/Contents/Info.plist", "<plist><dict><key>CFBundleVersion</key><string>" +
                                                     version + "</string></dict></plist>");
  WriteTextFile(bundle + "/Contents/MacOS/" + name, "program");
  return bundle;
}

struct CompareCase {
  const char* fileVersion;
  const char* reference;
  const char* answer;
};

class CheckFileVersionTest : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CheckFileVersionTest, TrueOnlyWhenTheFileIsNewer) {
  ScriptHarness h;
  const std::string bundle = MakeBundle(h, "Tool", GetParam().fileVersion);
  ASSERT_EQ(h.Run({ScriptLine(
                {"Check File Version", "NEWER", bundle, "FALSE", "", GetParam().reference})}),
            0);
  EXPECT_EQ(h.Var("NEWER"), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(Versions, CheckFileVersionTest,
                         ::testing::Values(CompareCase{"1.2.0.1", "1.2", "TRUE"},
                                           CompareCase{"1.2.0.0", "1.2", "FALSE"},
                                           CompareCase{"1.2.0.0", "1.1.9.9", "TRUE"},
                                           CompareCase{"1.10.0.0", "1.9", "TRUE"},
                                           CompareCase{"1.2.3.4", "1.2.3.x", "TRUE"},
                                           CompareCase{"1.2.3.4", "1.2.3.4.9", "FALSE"},
                                           CompareCase{"not a version", "0", "FALSE"}));

TEST(FileVersionCommands, ComparesWithAReferenceFile) {
  ScriptHarness h;
  const std::string newer = MakeBundle(h, "New", "2.0.0.0");
  const std::string older = MakeBundle(h, "Old", "1.5.0.0");
  // The fourth argument TRUE makes the fifth argument the reference file. For C, the reference
  // path has no file behind it, and the file counts as newer.
  ASSERT_EQ(h.Run({ScriptLine({"Check File Version", "A", newer, "TRUE", older, ""}),
                   ScriptLine({"Check File Version", "B", older, "TRUE", newer, ""}),
                   ScriptLine({"Check File Version", "C", newer, "TRUE", h.Path("plain"), ""})}),
            0);
  EXPECT_EQ(h.Var("A"), "TRUE");
  EXPECT_EQ(h.Var("B"), "FALSE");
  EXPECT_EQ(h.Var("C"), "TRUE");
}

TEST(FileVersionCommands, AReferencePartBeforeADotMustBeANumber) {
  ScriptHarness h;
  const std::string bundle = MakeBundle(h, "Tool", "1.0.0.0");
  // "1.x.3" makes the run return 11, and NEWER is never set.
  EXPECT_EQ(h.Run({ScriptLine({"Check File Version", "NEWER", bundle, "FALSE", "", "1.x.3"})}), 11);
  EXPECT_FALSE(h.Exists("NEWER"));
}

TEST(FileVersionCommands, GetFileVersionOfBundlesProgramsAndPlainFiles) {
  ScriptHarness h;
  const std::string bundle = MakeBundle(h, "Tool", "3.1.4.1");
  WriteTextFile(h.Path("plain.txt"), "no version");
  // Asking for the program inside the bundle gives the bundle's Info.plist version, and a file
  // with no version gives 0.0.0.0.
  ASSERT_EQ(h.Run({ScriptLine({"Get File Version", bundle, "$BUNDLE$"}),
                   ScriptLine({"Get File Version", bundle + "/Contents/MacOS/Tool", "PROGRAM"}),
                   ScriptLine({"Get File Version", h.Path("plain.txt"), "PLAIN"})}),
            0);
  EXPECT_EQ(h.Var("BUNDLE"), "3.1.4.1");
  EXPECT_EQ(h.Var("PROGRAM"), "3.1.4.1");
  EXPECT_EQ(h.Var("PLAIN"), "0.0.0.0");
}

}  // namespace
