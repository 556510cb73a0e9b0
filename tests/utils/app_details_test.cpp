/*
 * Checks how program details are read and reported. It covers string values taken from Info.plist
 * text, the AppDetails version numbers and texts filled from CFBundleVersion and the other keys,
 * and the version, about and processor lines built from those details. It also checks how the
 * program folder, its Info.plist and the folder around an enclosing .app bundle are found. Each
 * read test writes a plist into a fresh TempDir and reads it back through the utils functions.
 */
#include "utils/app_details.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "utils/plist_text.h"
#include "utils/program_bundle.h"

namespace {

using testing_support::TempDir;
using testing_support::WriteTextFile;

// One value uses the five XML entity references, LegalCopyright holds an integer instead of a
// string, and there is no Comments key. Between them they exercise entity decoding, the value-type
// check and a text that is absent.
constexpr const char* kPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
  <key>CFBundleIdentifier</key>
  <string>com.example.setup</string>
  <key>CFBundleVersion</key>
  <string>2.7.1.345</string>
  <key>ProductName</key>
  <string>Tom &amp; Jerry&apos;s &lt;Tool&gt;</string>
  <key>CompanyName</key>
  <string>Example Ltd</string>
  <key>LegalCopyright</key>
  <integer>5</integer>
</dict>
</plist>
)";

TEST(PlistStringValue, ReadsTheStringAfterTheKey) {
  EXPECT_EQ(utils::PlistStringValue(kPlist, "CFBundleIdentifier"), "com.example.setup");
  EXPECT_EQ(utils::PlistStringValue(kPlist, "ProductName"), "Tom & Jerry's <Tool>");
  // The element after the key must be a string element; an integer value gives an empty result,
  // not its digits.
  EXPECT_EQ(utils::PlistStringValue(kPlist, "LegalCopyright"), "");  // not a string
  EXPECT_EQ(utils::PlistStringValue(kPlist, "productname"), "");     // keys compare exactly
  EXPECT_EQ(utils::PlistStringValue(kPlist, "Missing"), "");
  // A string element that is never closed gives an empty result, not the rest of the text.
  EXPECT_EQ(utils::PlistStringValue("<key>K</key><string>open", "K"), "");
  // An unreadable file gives an empty result instead of an error.
  EXPECT_EQ(utils::ReadPlistStringValue("/nonexistent/Info.plist", "K"), "");
}

TEST(ReadVersionInfoFromPlist, FillsNumbersAndTextsOrEmptiesThem) {
  TempDir dir;
  WriteTextFile(dir / "Info.plist", kPlist);
  utils::AppDetails details;
  ASSERT_TRUE(utils::ReadVersionInfoFromPlist(dir / "Info.plist", details));
  EXPECT_EQ(details.versionMajor, 2);
  EXPECT_EQ(details.versionMinor, 7);
  EXPECT_EQ(details.versionRevision, 1);
  EXPECT_EQ(details.versionBuild, 345);
  EXPECT_EQ(details.productName, "Tom & Jerry's <Tool>");
  EXPECT_EQ(details.companyName, "Example Ltd");
  // Comments has no key in the plist, so it stays empty.
  EXPECT_EQ(details.comments, "");
  // Bitness comes from the build's pointer width, not from the plist: 8-byte pointers give 64.
  EXPECT_EQ(details.bitness, sizeof(void*) * 8);
  EXPECT_FALSE(details.cpuName.empty());

  // A failed read resets the numbers and texts left by the previous successful read, but cpuName
  // is still filled.
  EXPECT_FALSE(utils::ReadVersionInfoFromPlist(dir / "missing.plist", details));
  EXPECT_EQ(details.versionMajor, 0);
  EXPECT_EQ(details.versionBuild, 0);
  EXPECT_EQ(details.productName, "");
  EXPECT_EQ(details.companyName, "");
  EXPECT_FALSE(details.cpuName.empty());
}

TEST(ReadVersionInfoFromPlist, CountsUnreadableOrMissingPartsAsZero) {
  struct Case {
    const char* version;
    int major, minor, revision, build;
  };
  // Parts are read by position: "1.x.2.3" keeps 2 and 3 in their own places with the unreadable
  // part as 0. A part too large, such as 70000, counts as 0, a fifth part is ignored, and "2b" is
  // not read as 2.
  const Case cases[] = {{"3", 3, 0, 0, 0},         {"3.4", 3, 4, 0, 0},
                        {"1.x.2.3", 1, 0, 2, 3},   {"1.2.3.70000", 1, 2, 3, 0},
                        {"1.2.3.4.5", 1, 2, 3, 4}, {"1.2b.3", 1, 0, 3, 0}};
  TempDir dir;
  for (const Case& c : cases) {
    // Only the bare key and string pair is written, without a plist or dict around it, and the
    // reader still finds the version.
    WriteTextFile(dir / "Info.plist",
                  std::string("<key>CFBundleVersion</key><string>") + c.version + "</string>");
    utils::AppDetails details;
    ASSERT_TRUE(utils::ReadVersionInfoFromPlist(dir / "Info.plist", details)) << c.version;
    EXPECT_EQ(details.versionMajor, c.major) << c.version;
    EXPECT_EQ(details.versionMinor, c.minor) << c.version;
    EXPECT_EQ(details.versionRevision, c.revision) << c.version;
    EXPECT_EQ(details.versionBuild, c.build) << c.version;
  }
}

TEST(AppDetailsTexts, BuildVersionAboutAndProcessorLines) {
  utils::AppDetails details;
  details.versionMajor = 4;
  details.versionMinor = 2;
  details.versionRevision = 9;
  details.versionBuild = 77;
  EXPECT_EQ(utils::ProgramVersionText(details, false), "4.2.9");
  // The build number is appended only when asked for, as " (Build 77)".
  EXPECT_EQ(utils::ProgramVersionText(details, true), "4.2.9 (Build 77)");

  // An empty product name is replaced by "No Productname". Equal first and last years give one
  // year, and an empty company adds nothing.
  EXPECT_EQ(utils::GetAboutText(details, false, "", 2024, 2024), "No Productname v4.2.9 (c) 2024");
  details.productName = "Tool";
  details.companyName = "Example Ltd";
  // With the build flag the text reads "build 77", then the given suffix, then the year range
  // "2020-2024" and the company name.
  EXPECT_EQ(utils::GetAboutText(details, true, " beta", 2020, 2024),
            "Tool v4.2.9 build 77 beta (c) 2020-2024 Example Ltd");

  const std::string plain = utils::ProcessorDescription(false);
  const std::string withBits = utils::ProcessorDescription(true);
  // 12 is the length of " application". The bits variant must equal the plain text with " (N
  // bits)" put in before that ending.
  EXPECT_EQ(plain.substr(plain.size() - 12), " application");
  EXPECT_EQ(withBits, plain.substr(0, plain.size() - 12) + " (" +
                          std::to_string(sizeof(void*) * 8) + " bits) application");
}

TEST(ProgramBundle, FindsTheFolderAroundTheProgramAndItsBundle) {
  const std::string folder = utils::ProgramFolderPath();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  // Info.plist is looked for one folder above the program's folder, as in
  // Contents/MacOS/../Info.plist.
  EXPECT_EQ(utils::ProgramInfoPlistPath(), folder + "../Info.plist");
  EXPECT_EQ(utils::BundleParentFolder(), folder);  // tests run outside a bundle

  struct Case {
    const char* programFolder;
    const char* parent;
  };
  // Only a folder ending exactly in "<name>.app/Contents/MacOS/" is cut back to the folder holding
  // the .app. The match is case sensitive, so ".APP" is not cut, and any other folder, including
  // an empty one, comes back unchanged.
  const Case cases[] = {{"/Apps/Foo.app/Contents/MacOS/", "/Apps/"},
                        {"/Foo.app/Contents/MacOS/", "/"},
                        {"/usr/bin/", "/usr/bin/"},
                        {"/A/Foo.APP/Contents/MacOS/", "/A/Foo.APP/Contents/MacOS/"},
                        {"", ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(utils::BundleParentFolderOf(c.programFolder), c.parent) << c.programFolder;
  }
}

}  // namespace
