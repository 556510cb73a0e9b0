/*
 * Checks how the program inside a .app bundle is chosen and how a bundle is made from a template.
 * BundleExecutable prefers a program named after the bundle, then the only executable in
 * Contents/MacOS, then the one CFBundleExecutable names in Info.plist; otherwise it gives back the
 * path it was handed. CreateBundleSkeleton copies a template's Info.plist, PkgInfo, icon and
 * executable under a new name, stopping at the first copy that fails. The fixture builds bundles
 * inside a TempDir.
 */
#include "utils/bundles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadTextFile;
using testing_support::TempDir;
using testing_support::WriteTextFile;

// Gives each test its own folder plus helpers to fill Contents/MacOS and Contents/Info.plist.
class BundleExecutableTest : public ::testing::Test {
 protected:
  TempDir dir;
  // Adds a file to Contents/MacOS of the bundle, executable or not.
  void AddProgram(const std::string& bundle, const std::string& name, bool executable) {
    const std::string path = bundle + "/Contents/MacOS/" + name;
    // The content is a shell script line, so the execute bit alone decides whether the file counts
    // as a program.
    WriteTextFile(path, "#!/bin/sh\n");
    ::chmod(path.c_str(), executable ? 0755 : 0644);
  }
  void WritePlist(const std::string& bundle, const std::string& value) {
    // An earlier CFBundleName string checks that the value is taken after the right key. The
    // mixed-case tags, the blanks and the CRLF line ends check that tag names compare without case
    // and that the space between key and value is skipped.
    WriteTextFile(bundle + "/Contents/Info.plist",
                  "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict>\n"
                  "\t<key>CFBundleName</key>\n\t<string>wrong</string>\n"
                  "  <KEY>CFBundleExecutable</KEY>  \r\n"
                  "\t\t<String>" +
                      value + "</STRING>\r\n</dict>\n</plist>\n");
  }
};

TEST_F(BundleExecutableTest, ProgramNamedAfterTheBundle) {
  const std::string bundle = dir / "Foo.app";
  AddProgram(bundle, "Foo", true);
  AddProgram(bundle, "helper", true);
  EXPECT_EQ(utils::BundleExecutable(bundle), bundle + "/Contents/MacOS/Foo");
  // A path with no bundle on disk comes back unchanged.
  EXPECT_EQ(utils::BundleExecutable(dir / "Foo.APP"), dir / "Foo.APP");  // no such bundle
}

TEST_F(BundleExecutableTest, TheOnlyExecutableInMacOS) {
  const std::string bundle = dir / "Bar.app";
  // The file named after the bundle is not executable, notes.txt is not either, and the subfolder
  // does not count, which leaves runner as the only executable.
  AddProgram(bundle, "Bar", false);
  AddProgram(bundle, "runner", true);
  AddProgram(bundle, "notes.txt", false);
  fs::create_directories(bundle + "/Contents/MacOS/folder");
  EXPECT_EQ(utils::BundleExecutable(bundle), bundle + "/Contents/MacOS/runner");
}

TEST_F(BundleExecutableTest, InfoPlistDecidesBetweenSeveralExecutables) {
  const std::string bundle = dir / "Baz.app";
  AddProgram(bundle, "one", true);
  AddProgram(bundle, "two", true);
  // With two executables and no name match, only Info.plist can choose between them.
  WritePlist(bundle, "two");
  EXPECT_EQ(utils::BundleExecutable(bundle), bundle + "/Contents/MacOS/two");

  // A CFBundleExecutable naming no executable file makes the call fall back to the bundle path.
  WritePlist(bundle, "three");  // names nothing executable
  EXPECT_EQ(utils::BundleExecutable(bundle), bundle);

  // A named pipe in its place is not waited on: the bundle has no readable Info.plist.
  fs::remove(bundle + "/Contents/Info.plist");
  ASSERT_EQ(::mkfifo((bundle + "/Contents/Info.plist").c_str(), 0600), 0);
  EXPECT_EQ(utils::BundleExecutable(bundle), bundle);
}

// Only a path whose first .app is at its very end is treated as a bundle. A nested .app, a
// trailing slash, ".application" and a path inside the bundle are all returned as given.
TEST_F(BundleExecutableTest, OnlyPathsEndingInTheirFirstAppApply) {
  const std::string nested = dir / "Outer.app/Inner.app";
  AddProgram(nested, "Inner", true);
  AddProgram(dir / "Plain.app", "Plain", true);
  const std::string cases[] = {nested, dir / "Plain.app/", dir / "Plain.application",
                               dir / "Plain.app/Contents/MacOS/Plain"};
  for (const std::string& path : cases) EXPECT_EQ(utils::BundleExecutable(path), path);
}

// The template is named without ".app". The icon and the executable are renamed after the new
// name, missing parent folders are created, and the executable keeps its mode.
TEST(CreateBundleSkeletonTest, CopiesTheFourPartsUnderTheNewName) {
  TempDir dir;
  const std::string from = dir / "templates/Tpl";
  WriteTextFile(from + ".app/Contents/Info.plist", "plist");
  WriteTextFile(from + ".app/Contents/PkgInfo", "APPL????");
  WriteTextFile(from + ".app/Contents/Resources/Tpl.icns", "icon");
  WriteTextFile(from + ".app/Contents/MacOS/Tpl", "exe");
  ::chmod((from + ".app/Contents/MacOS/Tpl").c_str(), 0751);

  const std::string to = dir / "made/deep/Viewer";
  ASSERT_TRUE(utils::CreateBundleSkeleton(from, to));
  EXPECT_EQ(ReadTextFile(to + ".app/Contents/Info.plist"), "plist");
  EXPECT_EQ(ReadTextFile(to + ".app/Contents/PkgInfo"), "APPL????");
  EXPECT_EQ(ReadTextFile(to + ".app/Contents/Resources/Viewer.icns"), "icon");
  EXPECT_EQ(ReadTextFile(to + ".app/Contents/MacOS/Viewer"), "exe");
  struct stat info {};
  ASSERT_EQ(::stat((to + ".app/Contents/MacOS/Viewer").c_str(), &info), 0);
  // Mode 0751 carries over, so the copy keeps the template's exact permission bits rather than a
  // default.
  EXPECT_EQ(info.st_mode & 07777, 0751u);
}

TEST(CreateBundleSkeletonTest, StopsAfterTheFirstFailedCopy) {
  TempDir dir;
  const std::string from = dir / "Tpl";
  WriteTextFile(from + ".app/Contents/Info.plist", "plist");
  WriteTextFile(from + ".app/Contents/Resources/Tpl.icns", "icon");  // PkgInfo is missing
  WriteTextFile(from + ".app/Contents/MacOS/Tpl", "exe");
  const std::string to = dir / "New";
  // Info.plist is copied first and PkgInfo fails next. The Resources folder already exists, but
  // the icon and the executable are never copied, and nothing already made is taken back.
  EXPECT_FALSE(utils::CreateBundleSkeleton(from, to));
  EXPECT_TRUE(fs::exists(to + ".app/Contents/Info.plist"));
  EXPECT_TRUE(fs::is_directory(to + ".app/Contents/Resources"));
  EXPECT_FALSE(fs::exists(to + ".app/Contents/Resources/New.icns"));
  EXPECT_FALSE(fs::exists(to + ".app/Contents/MacOS/New"));
}

}  // namespace
