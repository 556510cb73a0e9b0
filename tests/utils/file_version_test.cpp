/*
 * Tests GetFileVersion, which reads CFBundleVersion from a bundle's Contents/Info.plist, and
 * FileVersionText, which formats the four parts joined by dots.
 */
#include "utils/file_version.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;
using testing_support::WriteTextFile;

// Writes a minimal plist whose only key is CFBundleVersion.
void WritePlist(const std::string& path, const std::string& version) {
  WriteTextFile(path, "<plist><dict><key>CFBundleVersion</key><string>" + version +
                          "</string></dict></plist>");
}

TEST(FileVersion, ReadsTheBundleVersionOfBundlesAndTheirPrograms) {
  TempDir dir;
  WritePlist(dir / "Tool.app/Contents/Info.plist", "4.3.2.1");
  WriteTextFile(dir / "Tool.app/Contents/MacOS/Tool", "program");
  WriteTextFile(dir / "Tool.app/Contents/Resources/data", "data");
  utils::FileVersion version{};
  EXPECT_TRUE(utils::GetFileVersion(dir / "Tool.app", version));
  EXPECT_EQ(utils::FileVersionText(version), "4.3.2.1");
  EXPECT_TRUE(utils::GetFileVersion(dir / "Tool.app/", version));
  EXPECT_EQ(utils::FileVersionText(version), "4.3.2.1");
  // The program inside Contents/MacOS reports its bundle's version.
  EXPECT_TRUE(utils::GetFileVersion(dir / "Tool.app/Contents/MacOS/Tool", version));
  EXPECT_EQ(utils::FileVersionText(version), "4.3.2.1");
  // Another file inside the bundle fails and resets the version to zeros.
  EXPECT_FALSE(utils::GetFileVersion(dir / "Tool.app/Contents/Resources/data", version));
  EXPECT_EQ(utils::FileVersionText(version), "0.0.0.0");
  EXPECT_FALSE(utils::GetFileVersion(dir / "missing", version));
}

TEST(FileVersion, ShortOrMalformedVersionTexts) {
  TempDir dir;
  const std::pair<const char*, const char*> cases[] = {
      {"7", "7.0.0.0"},          {"2.5", "2.5.0.0"},  {"1.2.3.4.5", "0.0.0.0"},
      {"1.x", "0.0.0.0"},        {"1..2", "0.0.0.0"}, {"4294967295.1", "4294967295.1.0.0"},
      {"4294967296", "0.0.0.0"}, {"-1", "0.0.0.0"}};
  for (const auto& [text, expected] : cases) {
    WritePlist(dir / "B.app/Contents/Info.plist", text);
    utils::FileVersion version{9, 9, 9, 9};
    EXPECT_TRUE(utils::GetFileVersion(dir / "B.app", version)) << text;
    EXPECT_EQ(utils::FileVersionText(version), expected) << text;
  }
}

}  // namespace
