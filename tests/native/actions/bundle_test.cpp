/*
 * Checks the writers of application bundles. It compares file-type and launcher Info.plist texts
 * with golden files under tests/data/bundles and has xmllint check that they are well-formed. It
 * builds launcher bundles and plain links through BuildShortcut, checking file modes and the paths
 * reported through the setting's callbacks. It runs launcher and stub scripts under /bin/sh with a
 * recording `open` script put first on PATH, so their exact arguments can be compared. It also
 * covers icon lookup, path helpers, version patching in an existing plist, and the first-byte
 * toggle of signed executables, each test working in its own temporary folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "native/actions/bundle_texts.h"
#include "native/actions/bundle_writers.h"
#include "native/signed_media.h"
#include "support/file_mode.h"
#include "support/temp_dir.h"
#include "utils/errors.h"
#include "utils/plist_text.h"
#include "utils/processes.h"
#include "utils/quoted_command_line.h"

namespace native {
namespace {

namespace fs = std::filesystem;
using testing_support::ModeBitsOf;
using testing_support::ReadTextFile;
using testing_support::WriteTextFile;

// ZELT_SOURCE_DIR locates the source tree, so any change to a writer's output must be matched in
// the golden file there.
std::string Golden(const std::string& name) {
  return ReadTextFile(std::string(ZELT_SOURCE_DIR) + "/tests/data/bundles/" + name);
}

// xmllint's verdict on the file: well-formed XML, nothing fetched.
void ExpectWellFormed(const std::string& path) {
  // The --noout option suppresses the echo of the document, and --nonet keeps xmllint from
  // fetching DTDs or entities over the network, so exit status 0 means the file parsed as XML.
  EXPECT_EQ(utils::RunProgram("/usr/bin/xmllint", {"--noout", "--nonet", path}, false, true), 0)
      << path;
}

class GeneratedBundleTest : public ::testing::Test {
 protected:
  // Creates the folder and any missing parents under the test's temporary directory and returns
  // its path; an existing folder is no error.
  std::string Folder(const std::string& relative) {
    fs::create_directories(dir_ / relative);
    return dir_ / relative;
  }
  // Every path a writer reports is appended to recorded_ and links go to links_, so a test can
  // check both what was made and in what order.
  ShortcutSetting Setting() {
    ShortcutSetting setting;
    setting.recordCreatedFile = [this](const std::string& path) { recorded_.push_back(path); };
    setting.shortcutLinks = &links_;
    return setting;
  }

  // The temporary folder is per test; recorded_ and links_ accumulate across calls within one test
  // unless cleared.
  testing_support::TempDir dir_;
  std::vector<std::string> recorded_;
  std::vector<std::string> links_;
};

TEST_F(GeneratedBundleTest, FileTypeInfoPlistsMatchTheirGoldenFilesAndAreWellFormed) {
  struct Case {
    const char* golden;
    FileTypeBundle bundle;
  };
  // The first case has blanks around the name and the characters & < > in the second field, which
  // comes out as the display name with " Bundle" added and escaped in the XML; the second case
  // leaves that text and the icon empty.
  const Case cases[] = {
      {"filetype-icon.plist",
       {BundlePieceName(" My Doc "), "R&D <docs>", "doc.icns", {".abc", ".xyz"}, "2.1.0"}},
      {"filetype-plain.plist", {BundlePieceName("My Doc"), "", "", {".abc"}, "2.1.0"}},
  };
  for (const Case& c : cases) {
    const std::string text = FileTypeInfoPlist(c.bundle);
    EXPECT_EQ(text, Golden(c.golden)) << c.golden;
    const std::string path = dir_ / c.golden;
    WriteTextFile(path, text);
    ExpectWellFormed(path);
  }
  // The escaped texts read back as given.
  EXPECT_EQ(utils::PlistStringValue(FileTypeInfoPlist(cases[0].bundle), "CFBundleDisplayName"),
            "R&D <docs> Bundle");
}

TEST_F(GeneratedBundleTest, LauncherBundleMatchesItsGoldenFilesWithItsModesAndRecords) {
  const std::string folder = Folder("Desktop");
  Folder("Desktop/My App.app/Contents/MacOS");
  Folder("Desktop/My App.app/Contents/Resources");
  const std::string icon = dir_ / "tool.icns";
  WriteTextFile(icon, "icon bytes");
  const std::string shortcut = folder + "/My App";
  std::string error;
  // An argument text with quotes and an icon makes a full .app bundle rather than a link; the
  // blank in "My App" is dropped from the file names inside the bundle.
  ASSERT_TRUE(BuildShortcut("/Applications/R&D Tool.app", "/work", shortcut,
                            "--open \"My File.txt\"", "", icon, "0", "", Setting(), error));

  const std::string contents = shortcut + ".app/Contents/";
  const std::string script = contents + "MacOS/MyApp.command";
  const std::string plist = contents + "Info.plist";
  const std::string iconCopy = contents + "Resources/MyApp.icns";
  EXPECT_EQ(ReadTextFile(script), Golden("launcher.command"));
  EXPECT_EQ(ReadTextFile(plist), Golden("launcher-Info.plist"));
  EXPECT_EQ(ReadTextFile(iconCopy), "icon bytes");
  ExpectWellFormed(plist);
  // The script must be executable (0755); the plist and the copied icon are plain readable files
  // (0644).
  EXPECT_EQ(ModeBitsOf(script), 0755u);
  EXPECT_EQ(ModeBitsOf(plist), 0644u);
  EXPECT_EQ(ModeBitsOf(iconCopy), 0644u);
  // The creation order reported is script, icon copy, then Info.plist, and no link is reported
  // because a bundle was made.
  EXPECT_EQ(recorded_, (std::vector<std::string>{script, iconCopy, plist}));
  EXPECT_TRUE(links_.empty());
}

// The launcher run by /bin/sh hands `open` exactly the words of the arguments, whatever the
// shell would make of them unquoted.
TEST_F(GeneratedBundleTest, LauncherScriptPassesEveryWordAsWritten) {
  const std::string bin = Folder("bin");
  const std::string record = dir_ / "record";
  // The recording `open` writes each argument followed by a NUL byte, so an empty word or a word
  // holding a newline comes back intact.
  WriteTextFile(bin + "/open",
                "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + record + "'\n");
  ::chmod((bin + "/open").c_str(), 0755);
  // The target and words mix quotes, $ expansions, backticks, a glob, double blanks, an empty
  // word, a newline and a leading dash, each of which the shell would alter if the quoting were
  // wrong.
  const std::string target = "/Apps/My \"Tool\" $HOME `id`.app";
  const std::vector<std::string> words = {"say \"hi\"",  "$HOME",      "a;b",         "`id`",
                                          "$(id)",       "two  words", "it's",        "",
                                          "back\\slash", "*",          "line\nbreak", "-e"};
  const std::string script = dir_ / "launcher.command";
  WriteTextFile(script, LauncherScript(target, utils::QuoteArguments(words)));
  // env puts the recording bin folder first on PATH, so the script's `open` resolves to the
  // recording script.
  ASSERT_EQ(utils::RunProgram("/usr/bin/env", {"PATH=" + bin + ":/usr/bin:/bin", "/bin/sh", script},
                              false, true),
            0);
  // The launcher must call open -a with the target, then --args, then the words unchanged and in
  // order.
  std::vector<std::string> expected = {"-a", target, "--args"};
  expected.insert(expected.end(), words.begin(), words.end());
  std::vector<std::string> received;
  const std::string bytes = ReadTextFile(record);
  // Each word ends with a NUL, so inside the loop find always meets one before the end of the
  // text.
  for (size_t start = 0; start < bytes.size();) {
    const size_t end = bytes.find('\0', start);
    received.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  EXPECT_EQ(received, expected);
}

TEST_F(GeneratedBundleTest, LauncherNamesDropFolderExtensionAndBlanks) {
  // The last path part loses its .lnk extension and every blank: " My  App " gives MyApp, and
  // "Tool 2.0.lnk" gives Tool2.0 with the inner dot kept.
  EXPECT_EQ(LauncherName("/Users/x/Desktop/ My  App "), "MyApp");
  EXPECT_EQ(LauncherName("/Users/x/Desktop/Tool 2.0.lnk"), "Tool2.0");
  // The plist names the launcher's name plus .command as its executable, with & escaped as &amp;.
  EXPECT_EQ(
      LauncherInfoPlist("R&D", false).find("<string>R&amp;D.command</string>") != std::string::npos,
      true);
}

TEST_F(GeneratedBundleTest, ShortcutWithoutArgumentsIsALinkThatReplacesAFile) {
  const std::string folder = Folder("Desktop");
  const std::string shortcut = folder + "/Tool";
  // A regular file already at the shortcut path is replaced by the link.
  WriteTextFile(shortcut, "in the way");
  std::string error;
  ASSERT_TRUE(
      BuildShortcut("/Applications/Tool.app", "", shortcut, "", "", "", "", "", Setting(), error));
  EXPECT_EQ(fs::read_symlink(shortcut), "/Applications/Tool.app");
  EXPECT_EQ(recorded_, std::vector<std::string>{shortcut});
  // links_ receives the target followed by the link path, while recorded_ holds only the link
  // itself.
  EXPECT_EQ(links_, (std::vector<std::string>{"/Applications/Tool.app", shortcut}));

  // A folder in the way stays, and the failure carries the system's message.
  Folder("Desktop/Taken");
  recorded_.clear();
  // An existing directory makes the call fail with the system's EEXIST text in error; nothing is
  // recorded and the folder stays.
  EXPECT_FALSE(BuildShortcut("/x", "", folder + "/Taken", "", "", "", "", "", Setting(), error));
  EXPECT_EQ(error, "File exists");
  EXPECT_TRUE(recorded_.empty());
  EXPECT_TRUE(fs::is_directory(folder + "/Taken"));
}

TEST_F(GeneratedBundleTest, IconsAreFoundInTheTargetsBundleOrForTheUninstallLink) {
  // The path reaches the bundle through MacOS/../.., and weakly_canonical resolves it to the
  // bundle folder itself.
  const std::string app = Folder("Apps/X.app/Contents/MacOS") + "/../..";
  const std::string bundle = fs::weakly_canonical(app).string();
  Folder("Apps/X.app/Contents/Resources");
  const std::string plist = bundle + "/Contents/Info.plist";
  const std::string program = bundle + "/Contents/MacOS/X";
  // The icon is named without an extension; the lookup finds it as Resources/X.icns.
  WriteTextFile(plist,
                "<plist><dict>\n  <key>CFBundleIconFile</key>\n  <string>X</string>\n"
                "</dict></plist>\n");
  const std::string runtime = "/Volumes/Setup/Setup.app/Contents/MacOS/zeltstub";
  // The named icon does not exist yet: nothing found.
  EXPECT_EQ(FindShortcutIcon(program, "", runtime), "");
  WriteTextFile(bundle + "/Contents/Resources/X.icns", "icon");
  EXPECT_EQ(FindShortcutIcon(program, "", runtime), bundle + "/Contents/Resources/X.icns");
  // Both the program inside Contents/MacOS and the bundle folder lead to the same icon.
  EXPECT_EQ(FindShortcutIcon(bundle, "", runtime), bundle + "/Contents/Resources/X.icns");
  // A bundle inside another bundle is not looked into.
  EXPECT_EQ(FindShortcutIcon("/A.app/Contents/B.app", "", runtime), "");
  // A name that would lead out of the Resources folder is not taken.
  WriteTextFile(plist, "<key>CFBundleIconFile</key><string>../MacOS/X</string>");
  WriteTextFile(program, "program");
  // "../MacOS/X" would reach the program file, which is written just before so that it exists, yet
  // no icon is returned.
  EXPECT_EQ(FindShortcutIcon(program, "", runtime), "");
  // Here the second argument equals the first apart from letter case, and the icon comes from the
  // runtime's own bundle: Resources/ plus the runtime's file name plus .icns.
  EXPECT_EQ(FindShortcutIcon("/usr/bin/uninstall", "/USR/BIN/UNINSTALL", runtime),
            "/Volumes/Setup/Setup.app/Contents/Resources/zeltstub.icns");
}

TEST_F(GeneratedBundleTest, FileTypeTextsAndPaths) {
  // The folder is the cache folder, the revision, the piece name with .app, then Contents/, ending
  // in a slash so file names can be appended directly.
  const std::string bundleFolder =
      FileTypeBundleFolder(Folder("cache") + "/", "REV1", BundlePieceName("My Doc"));
  EXPECT_EQ(bundleFolder, dir_ / "cache/REV1/MyDoc.app/Contents/");
  Folder("cache/REV1/MyDoc.app/Contents/MacOS");
  const std::string base = Folder("work");
  // The relative target "bin/../editor" is resolved against base and normalised before being
  // written into target.object with a trailing newline.
  WriteFileTypeTexts(bundleFolder, {"MyDoc", "", "", {".abc"}, "1.0"}, "bin/../editor", base,
                     [this](const std::string& path) { recorded_.push_back(path); });
  EXPECT_EQ(ReadTextFile(bundleFolder + "MacOS/target.object"), base + "/editor\n");
  EXPECT_EQ(ModeBitsOf(bundleFolder + "Info.plist"), 0644u);
  EXPECT_EQ(recorded_, (std::vector<std::string>{bundleFolder + "Info.plist",
                                                 bundleFolder + "MacOS/target.object"}));

  // PkgInfo is placed in Contents, beside the Resources folder that holds setup.dat.
  EXPECT_EQ(SetupPkgInfoPath("/Volumes/S/Setup.app/Contents/Resources/setup.dat"),
            "/Volumes/S/Setup.app/Contents/PkgInfo");
  // With the first argument true, the runtime comes from the support folder, with a slash added
  // when the folder lacks one; with false, the result is the bundle's MacOS/zeltstub whether the
  // given path ends in library/ZELTSTUB or already in MacOS/zeltstub.
  EXPECT_EQ(RuntimeCopySource(true, "/tmp/support", "/x/MacOS/zeltstub"), "/tmp/support/zeltstub");
  EXPECT_EQ(RuntimeCopySource(false, "/tmp/support/", "/A.app/Contents/library/ZELTSTUB"),
            "/A.app/Contents/MacOS/zeltstub");
  EXPECT_EQ(RuntimeCopySource(false, "/s/", "/A.app/Contents/MacOS/zeltstub"),
            "/A.app/Contents/MacOS/zeltstub");
}

TEST_F(GeneratedBundleTest, PatchBundleVersionReplacesBothVersionValues) {
  const std::string plist = dir_ / "Info.plist";
  // The input mixes CRLF and LF, an upper-case KEY tag, a tab indent, and a CFBundleName that also
  // holds 1.0, which must not change.
  WriteTextFile(plist,
                "<dict>\r\n  <key>CFBundleVersion</key>\r\n  <string>1.0</string>\r\n"
                "\t<KEY>CFBundleShortVersionString</KEY>\n<string>1</string>\n"
                "  <key>CFBundleName</key>\n  <string>1.0</string>\n</dict>\n");
  const std::string output = dir_ / "out.plist";
  PatchBundleVersion(plist, "2.0 <beta>", output);
  // Both version keys are matched despite the tag case. CRLF become LF, the new value is
  // XML-escaped, and the replaced string line is written with a two-space indent.
  EXPECT_EQ(ReadTextFile(output),
            "<dict>\n  <key>CFBundleVersion</key>\n  <string>2.0 &lt;beta&gt;</string>\n"
            "\t<KEY>CFBundleShortVersionString</KEY>\n  <string>2.0 &lt;beta&gt;</string>\n"
            "  <key>CFBundleName</key>\n  <string>1.0</string>\n</dict>\n");
  // Without an output file the list itself is replaced.
  PatchBundleVersion(plist, "3", "");
  EXPECT_EQ(utils::PlistStringValue(ReadTextFile(plist), "CFBundleVersion"), "3");
  // A missing plist raises IoError rather than producing an empty output.
  EXPECT_THROW(PatchBundleVersion(dir_ / "missing", "3", ""), utils::IoError);
}

TEST_F(GeneratedBundleTest, StubLauncherOpensTheRuntimeInTerminal) {
  // The bundle folder name holds $ and ' to show that the script quotes its own location.
  const std::string contents = Folder("Odd $dir's.app/Contents") + "/";
  Folder("Odd $dir's.app/Contents/MacOS");
  WriteTextFile(contents + "Info.plist",
                "<dict>\n  <key>CFBundleExecutable</key>\n  <string>zeltstub</string>\n</dict>\n");
  // The stub launcher writes MacOS/qonsstub.command as an executable and rewrites
  // CFBundleExecutable to name it, on a tab-indented line.
  WriteStubLauncher(contents, -1, [this](const std::string& path) { recorded_.push_back(path); });
  const std::string script = contents + "MacOS/qonsstub.command";
  EXPECT_EQ(ModeBitsOf(script), 0755u);
  EXPECT_EQ(recorded_, std::vector<std::string>{script});
  EXPECT_EQ(ReadTextFile(contents + "Info.plist"),
            "<dict>\n  <key>CFBundleExecutable</key>\n\t<string>qonsstub.command</string>\n"
            "</dict>\n");

  // Both forms, run with a recording `open`, open the runtime beside the script.
  const std::string bin = Folder("bin");
  const std::string record = dir_ / "record";
  // The recording `open` writes each argument followed by | so that the whole command line can be
  // compared as one string.
  WriteTextFile(bin + "/open", "#!/bin/sh\nprintf '%s|' \"$@\" > '" + record + "'\n");
  ::chmod((bin + "/open").c_str(), 0755);
  // Both modes must lead to `open -a Terminal` on MacOS/zeltstub in the same bundle as the script.
  for (int mode : {-1, 0}) {
    WriteStubLauncher(contents, mode, [](const std::string&) {});
    ASSERT_EQ(utils::RunProgram("/usr/bin/env",
                                {"PATH=" + bin + ":/usr/bin:/bin", "/bin/sh", script}, false, true),
              0);
    EXPECT_EQ(ReadTextFile(record), "-a|Terminal|" + contents + "MacOS/zeltstub|") << mode;
  }
}

TEST_F(GeneratedBundleTest, SignedMediaTogglesOnlyExecutablesAndTwiceRestores) {
  const std::string program = dir_ / "program";
  const std::string data = dir_ / "data";
  // The literal is split so that \x7f does not absorb the following E, a hex digit, into one
  // escape.
  WriteTextFile(program,
                "\x7f"
                "ELF");
  WriteTextFile(data, "text");
  ::chmod(program.c_str(), 0755);
  // The executable file starting with 0x7f "ELF" has its first byte XORed with
  // kSignedMediaFirstByteToggle; the data file, neither executable nor starting that way, is left
  // alone.
  ToggleSignedExecutable(program);
  ToggleSignedExecutable(data);
  EXPECT_EQ(ReadTextFile(program)[0], static_cast<char>(0x7f ^ kSignedMediaFirstByteToggle));
  EXPECT_EQ(ReadTextFile(data), "text");
  // XOR twice with the same value restores the original byte, so the second toggle gives the file
  // back.
  ToggleSignedExecutable(program);
  EXPECT_EQ(ReadTextFile(program),
            "\x7f"
            "ELF");
  EXPECT_TRUE(IsSignedMediaBuild("true"));
  EXPECT_FALSE(IsSignedMediaBuild("#PELK_SIGNED#"));
}

}  // namespace
}  // namespace native
