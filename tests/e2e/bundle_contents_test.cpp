#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "setup_bundle.h"
#include "support/temp_dir.h"
#include "utils/plist_text.h"
#include "utils/process_runner.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadTextFile;
using testing_support::WriteTextFile;

constexpr const char* kPngSignature = "\x89PNG\r\n\x1A\n";

// What the installed copy of a setup is made from: the bundle's description, icon and
// picture, and on request the marker that proves a folder holds the sources.
TEST(BundleContents, DescriptionIconPictureAndSourcesMarker) {
  e2e::SetupBundle bundle({"Set Variable\tX\t1"}, {"version = 3.7.1"});
  bundle.Build({"--sources-marker"});
  const std::string contents = bundle.AppPath() + "/Contents/";

  const std::string plist = ReadTextFile(contents + "Info.plist");
  EXPECT_EQ(utils::PlistStringValue(plist, "CFBundleExecutable"), "zeltstub");
  EXPECT_EQ(utils::PlistStringValue(plist, "CFBundleIconFile"), "zeltstub.icns");
  EXPECT_EQ(utils::PlistStringValue(plist, "CFBundleName"), "Test Setup");
  EXPECT_EQ(utils::PlistStringValue(plist, "CFBundleVersion"), "3.7.1");
  EXPECT_EQ(utils::PlistStringValue(plist, "CFBundleIdentifier"), "setup.zeltstub.Test-Setup");
  EXPECT_EQ(ReadTextFile(contents + "PkgInfo"), "APPL????");

  const std::string picture = ReadTextFile(contents + "Library/setup.png");
  EXPECT_EQ(picture.rfind(kPngSignature, 0), 0u);
  const std::string icon = ReadTextFile(contents + "Resources/zeltstub.icns");
  ASSERT_GE(icon.size(), 16u);
  EXPECT_EQ(icon.substr(0, 4), "icns");
  const auto byteAt = [&icon](size_t i) { return static_cast<unsigned char>(icon[i]); };
  EXPECT_EQ(size_t{byteAt(4)} << 24 | size_t{byteAt(5)} << 16 | size_t{byteAt(6)} << 8 | byteAt(7),
            icon.size());
  EXPECT_EQ(icon.substr(16), picture);

  const std::string marker = contents + "Library/data/" + bundle.ProductCode();
  ASSERT_TRUE(fs::is_regular_file(marker));
  EXPECT_EQ(fs::file_size(marker), 0u);

  // The setup still runs as before.
  EXPECT_EQ(bundle.Start({"/s"}).exitCode, 0);
}

// The payload archive: the database alone in the first block, in plain LZMA, which the archiver
// writes as it decodes (so the runtime reads it while it is unpacked); the payload in a block of
// its own, in LZMA2, which keeps what does not compress as it is.
TEST(BundleContents, TheDatabaseStreamsFirstAndThePayloadFollowsInABlockOfItsOwn) {
  e2e::SetupBundle bundle({"Set Variable\tX\t1"});
  const fs::path payload = fs::path(bundle.SourceFolder()) / "payload";
  WriteTextFile(payload / "readme.txt", "read me");
  WriteTextFile(payload / "sub/inner.txt", "inner");
  bundle.Build();

  utils::ChildCommand list;
  list.executable = "/usr/bin/7zz";
  list.arguments = {"l", "-slt", bundle.LibraryFolder() + "zeltstub.res"};
  list.output = utils::ChildOutput::Capture;
  const utils::ChildResult listed = utils::RunChild(list);
  ASSERT_EQ(listed.rawStatus, 0) << listed.output;
  // Each entry's "Method = ..." and "Block = ..." lines (the blocks are unpacked in order).
  std::map<std::string, std::pair<std::string, std::string>> entries;
  std::istringstream lines(listed.output.substr(listed.output.find("----------")));
  std::string line, path;
  while (std::getline(lines, line)) {
    if (line.starts_with("Path = ")) path = line.substr(7);
    if (line.starts_with("Method = ")) entries[path].first = line.substr(9);
    if (line.starts_with("Block = ")) entries[path].second = line.substr(8);
  }
  ASSERT_EQ(entries.count("Test Setup.msi"), 1u) << listed.output;
  EXPECT_THAT(entries["Test Setup.msi"].first, ::testing::StartsWith("LZMA:"));
  EXPECT_EQ(entries["Test Setup.msi"].second, "0");
  for (const char* name : {"readme.txt", "sub/inner.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_THAT(entries[name].first, ::testing::StartsWith("LZMA2:"));
    EXPECT_EQ(entries[name].second, "1");
  }
}

TEST(BundleContents, TheSourceFolderPictureAndIconAreTakenAsTheyAre) {
  e2e::SetupBundle bundle({"Set Variable\tX\t1"});
  WriteTextFile(bundle.SourceFolder() + "/setup.png", "picture bytes");
  WriteTextFile(bundle.SourceFolder() + "/zeltstub.icns", "icon bytes");
  bundle.Build();
  const std::string contents = bundle.AppPath() + "/Contents/";
  EXPECT_EQ(ReadTextFile(contents + "Library/setup.png"), "picture bytes");
  EXPECT_EQ(ReadTextFile(contents + "Resources/zeltstub.icns"), "icon bytes");
  // No marker unless asked for.
  EXPECT_FALSE(fs::exists(contents + "Library/data/" + bundle.ProductCode()));
}

TEST(BundleContents, TheSourcesMarkerNeedsAPlainProductCode) {
  e2e::SetupBundle bundle({"Set Variable\tX\t1"}, {"product_code = ../x"});
  EXPECT_THROW(bundle.Build({"--sources-marker"}), std::runtime_error);
  EXPECT_FALSE(fs::exists(bundle.AppPath()));
}

}  // namespace
