#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "setup_bundle.h"
#include "support/temp_dir.h"
#include "utils/plist_text.h"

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
