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
  // No data folder (a run would take the offline media as unpacked) and no marker unless
  // the source folder has one or it is asked for.
  EXPECT_FALSE(fs::exists(contents + "Library/data"));
}

// The codes become file and folder names of every run: the runtime would refuse to start.
TEST(BundleContents, CodesThatCouldLeadOutOfAFolderAreRefused) {
  for (const char* code : {"product_code = ../x", "revision_code = a/b", "product_code = .."}) {
    e2e::SetupBundle bundle({"Set Variable\tX\t1"}, {code});
    EXPECT_THROW(bundle.Build(), std::runtime_error) << code;
    EXPECT_FALSE(fs::exists(bundle.AppPath())) << code;
  }
}

// The builder's message for a source folder it refuses; empty when it builds.
std::string Refusal(e2e::SetupBundle& bundle) {
  try {
    bundle.Build();
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "";
}

// Links in payload/ and data/ are taken as links as long as they stay inside the folder they
// come with; one that leads out is refused with its name and nothing it points at is packed.
TEST(BundleContents, LinksStayLinksAndNoneLeadsOutOfTheSourceFolder) {
  e2e::SetupBundle bundle({"Set Variable\tX\t1"});
  const fs::path source = bundle.SourceFolder();
  WriteTextFile(source / "payload/docs/readme.txt", "read me");
  fs::create_symlink("readme.txt", source / "payload/docs/latest.txt");
  fs::create_directory_symlink("docs", source / "payload/current");
  WriteTextFile(source / "data/a.txt", "a");
  fs::create_symlink("a.txt", source / "data/b.txt");
  fs::create_directory_symlink(".", source / "data/here");
  bundle.Build();

  const std::string library = bundle.LibraryFolder();
  EXPECT_EQ(fs::read_symlink(library + "data/b.txt"), "a.txt");
  const std::string unpacked = bundle.Root() + "/unpacked";
  utils::ChildCommand unpack;
  unpack.executable = "/usr/bin/7zz";
  unpack.arguments = {"x", "-o" + unpacked, library + "zeltstub.res"};
  unpack.output = utils::ChildOutput::Capture;
  const utils::ChildResult result = utils::RunChild(unpack);
  ASSERT_EQ(result.rawStatus, 0) << result.output;
  EXPECT_EQ(fs::read_symlink(unpacked + "/docs/latest.txt"), "readme.txt");
  EXPECT_EQ(fs::read_symlink(unpacked + "/current"), "docs");
  EXPECT_EQ(ReadTextFile(unpacked + "/current/latest.txt"), "read me");

  struct Case {
    const char* link;
    const char* target;
  };
  const fs::path secret = bundle.Root() + "/secret.txt";
  WriteTextFile(secret, "not for the bundle");
  for (const Case& bad : std::vector<Case>{{"payload/secret", "../../secret.txt"},
                                           {"payload/docs/abs", "/etc/hostname"},
                                           {"payload/docs/up", "../../data/a.txt"},
                                           {"data/etcdir", "/etc"},
                                           {"data/climb", "here/../secret.txt"},
                                           {"setup.png", "../secret.txt"},
                                           {"payload", "../secret"}}) {
    SCOPED_TRACE(bad.link);
    const fs::path link = source / bad.link;
    if (fs::exists(link)) fs::rename(link, bundle.Root() + "/aside");
    fs::create_symlink(bad.target, link);
    EXPECT_THAT(Refusal(bundle), ::testing::HasSubstr(link.string() + ": a link to \"" +
                                                      bad.target + "\" leads out of"));
    EXPECT_FALSE(fs::exists(bundle.AppPath()));
    fs::remove(link);
    if (fs::exists(bundle.Root() + "/aside")) fs::rename(bundle.Root() + "/aside", link);
  }
}

}  // namespace
