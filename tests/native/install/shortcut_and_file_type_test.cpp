/*
 * Tests the "Create Shortcut" and "Create File Type" actions through the native action fixture:
 * each test runs an action, checks what it left on disk and in engine state, then calls
 * ProcessNativeUninstall and checks the folder again. The base fixture resets the shell refresh
 * state around each test and writes the program file that shortcuts point at. FileTypeTest adds a
 * cache override, database values, a support folder with a runtime file and a setup bundle. It
 * also swaps the process arguments for the length of one action call. The tests call
 * ProcessNativeUninstall with false after an uncommitted run, and with true after CommitRun.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/engine_globals.h"
#include "engine/support/shell_refresh.h"
#include "native/install/native_action_fixture.h"
#include "native/install/undo_walk.h"
#include "support/file_mode.h"
#include "support/folder_snapshot.h"
#include "utils/locations.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ModeBitsOf;
using testing_support::ReadTextFile;
using testing_support::WriteTextFile;

class ShortcutAndFileTypeTest : public testing_support::NativeActionTest {
 protected:
  // The reset runs first, so a refresh mark left by an earlier test cannot satisfy
  // ShellRefreshPending here. The program file's content "program" is what later checks compare
  // the target against.
  ShortcutAndFileTypeTest() {
    engine::ResetShellRefreshState();
    WriteTextFile(dir / "App/program", "program");
  }
  // Both resets run again on the way out, so engine state a test leaves does not carry into the
  // next test in the process.
  ~ShortcutAndFileTypeTest() override {
    engine::ResetShellRefreshState();
    engine::ResetGlobals();
  }
  // Fields: name, second text, folder, target, arguments, working folder, icon, key, window.
  bool Shortcut(const std::string& name, const std::string& folder, const std::string& target,
                const std::string& arguments) {
    // Only the name, folder, target and arguments vary; the window field is always "0" and the
    // other fields are empty.
    return Run("Create Shortcut", {name, "", folder, target, arguments, "", "", "", "0"});
  }
};

// A user's plain file already sits where the link goes: the action puts it aside, makes a symbolic
// link and records the (target, link) pair in ShortcutLinks.
TEST_F(ShortcutAndFileTypeTest, ALinkShortcutPutsAUsersFileAsideAndIsRemembered) {
  WriteTextFile(dir / "Desk/App", "user");
  ASSERT_TRUE(Shortcut("App", dir / "Desk", dir / "App/program", ""));
  EXPECT_EQ(fs::read_symlink(dir / "Desk/App"), dir / "App/program");
  ASSERT_EQ(engine::ShortcutLinks().size(), 1u);
  EXPECT_EQ(engine::ShortcutLinks()[0].first, dir / "App/program");
  EXPECT_EQ(engine::ShortcutLinks()[0].second, dir / "Desk/App");

  ASSERT_TRUE(native::ProcessNativeUninstall(thread, false));
  EXPECT_EQ(ReadTextFile(dir / "Desk/App"), "user");
  EXPECT_EQ(ReadTextFile(dir / "App/program"), "program");
  // Exactly one entry: the put-aside copy was moved back into place rather than left beside the
  // user's file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "Desk"), fs::directory_iterator()), 1);

  // Made again and uninstalled: the link goes, its target stays.
  StartRun();
  // A second name and a committed run, so this uninstall (with true) works from records that
  // survived a commit.
  ASSERT_TRUE(Shortcut("Other", dir / "Desk", dir / "App/program", ""));
  native::UndoLog().CommitRun();
  ASSERT_TRUE(native::ProcessNativeUninstall(thread, true));
  // symlink_status is used so that a dangling link would still count as present.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "Desk/Other")));
  EXPECT_EQ(ReadTextFile(dir / "App/program"), "program");
}

// With arguments the action builds a launcher bundle instead of a link. The space in "My App" is
// dropped in the script name MyApp.command, and the arguments, quoted with a space inside, go into
// that script. No ShortcutLinks entry is made, and because the run made Menu, the rollback leaves
// no Menu folder at all.
TEST_F(ShortcutAndFileTypeTest, ALauncherShortcutIsABundleThatARollbackRemovesWhole) {
  ASSERT_TRUE(Shortcut("My App", dir / "Menu", dir / "App/program", "--open 'x y'"));
  const std::string contents = dir / "Menu/My App.app/Contents/";
  EXPECT_EQ(ModeBitsOf(contents + "MacOS/MyApp.command"), 0755u);
  EXPECT_NE(ReadTextFile(contents + "MacOS/MyApp.command").find("program"), std::string::npos);
  EXPECT_NE(ReadTextFile(contents + "Info.plist").find("MyApp.command"), std::string::npos);
  EXPECT_TRUE(engine::ShortcutLinks().empty());

  ASSERT_TRUE(native::ProcessNativeUninstall(thread, false));
  EXPECT_FALSE(fs::exists(dir / "Menu"));
}

// A launcher made where one already is (the user's, or an earlier setup's): its files go aside,
// and a rollback gives each back byte for byte.
TEST_F(ShortcutAndFileTypeTest, ALauncherOverAnExistingOneKeepsItsFilesForARollback) {
  // The user's script gets mode 0700, which differs from the 0755 the action gives its own script,
  // so the mode check after the rollback can tell them apart.
  const std::string contents = dir / "Menu/My App.app/Contents/";
  WriteTextFile(contents + "MacOS/MyApp.command", "#!/bin/sh\necho the user's\n");
  fs::permissions(contents + "MacOS/MyApp.command", static_cast<fs::perms>(0700));
  WriteTextFile(contents + "Info.plist", "the user's plist");
  WriteTextFile(contents + "Resources/MyApp.icns", "the user's icon");
  WriteTextFile(dir / "icon.icns", "new icon");
  const auto before = testing_support::FolderSnapshot(dir / "Menu");
  // The icon field is set here, so the bundle's Resources icon is replaced along with the script
  // and the plist.
  ASSERT_TRUE(Run("Create Shortcut", {"My App", "", dir / "Menu", dir / "App/program", "--open", "",
                                      dir / "icon.icns", "", "0"}));
  EXPECT_EQ(ReadTextFile(contents + "Resources/MyApp.icns"), "new icon");
  EXPECT_NE(ReadTextFile(contents + "Info.plist"), "the user's plist");

  ASSERT_TRUE(native::ProcessNativeUninstall(thread, false));
  EXPECT_EQ(testing_support::FolderSnapshot(dir / "Menu"), before);
  // The mode is checked on its own: the user's 0700 must come back, not the 0755 the action set.
  EXPECT_EQ(ModeBitsOf(contents + "MacOS/MyApp.command"), 0700u);
}

// The file-type action with the runtime, the setup bundle and the engine cache of a product in
// the test's folder; the handler is given relative, the process's folder stays as it is.
class FileTypeTest : public ShortcutAndFileTypeTest {
 protected:
  // The cache override puts the bundle under dir/cache/{REV}, as the revision code is part of the
  // path. setupVersion "1.2.3" must appear in the plist. The runtime gets mode 0750 so the copy's
  // mode can be checked, and the PkgInfo in Setup.app is what the bundle's PkgInfo must match.
  FileTypeTest() {
    engine::SetVariable("OVERRIDECACHE", dir / "cache/", "");
    engine::Globals().database.revisionCode = "{REV}";
    engine::Globals().database.setupVersion = "1.2.3";
    engine::Globals().supportFolder = dir / "support/";
    WriteTextFile(dir / "support/zeltstub", "runtime");
    fs::permissions(dir / "support/zeltstub", static_cast<fs::perms>(0750));
    WriteTextFile(dir / "Setup.app/PkgInfo", "APPLZELT");
    WriteTextFile(dir / "icons/doc.icns", "icon");
    thread.SetupFile = dir / "Setup.app/Contents/setup.dat";
  }
  // The action finds the runtime through the process arguments, so the first argument is set to
  // the runtime's path during the call and the saved list is put back afterwards. Of the eleven
  // fields only the name, the handler, the icon (index 3) and the extension list (index 10) are
  // filled.
  bool FileType(const std::string& handler) {
    const std::vector<std::string> saved = utils::ProcessArguments();
    const std::string runtime = dir / "support/zeltstub";
    const char* const arguments[] = {runtime.c_str()};
    utils::SetProcessArguments(1, arguments);
    std::vector<std::string> fields(11);
    fields[0] = "My Doc";
    fields[1] = handler;
    fields[3] = dir / "icons/doc.icns";
    fields[10] = ".abc,.xyz";
    const bool done = Run("Create File Type", fields);
    std::vector<const char*> restore;
    for (const auto& argument : saved) restore.push_back(argument.c_str());
    utils::SetProcessArguments(static_cast<int>(restore.size()), restore.data());
    return done;
  }
  // The name "My Doc" loses its space in the bundle name, as in the launcher test.
  const std::string bundle = dir / "cache/{REV}/MyDoc.app/Contents/";
};

// The relative handler "App/program" must come out absolute: target.object holds the current
// folder joined with it plus a newline, and the current folder is unchanged afterwards. The
// runtime is copied under the name qonfstub with its 0750 mode kept. The extensions ".abc,.xyz"
// show up in the plist without their dots.
TEST_F(FileTypeTest, AFileTypeBundleIsMadeInTheEngineCacheAndMarksTheShellRefresh) {
  const fs::path before = fs::current_path();
  ASSERT_TRUE(FileType("App/program"));  // relative: joined to the process's folder
  EXPECT_EQ(fs::current_path(), before);

  EXPECT_EQ(ReadTextFile(bundle + "MacOS/qonfstub"), "runtime");
  EXPECT_EQ(ModeBitsOf(bundle + "MacOS/qonfstub"), 0750u);
  EXPECT_EQ(ReadTextFile(bundle + "MacOS/target.object"), (before / "App/program").string() + "\n");
  EXPECT_EQ(ReadTextFile(bundle + "Resources/doc.icns"), "icon");
  EXPECT_EQ(ReadTextFile(bundle + "PkgInfo"), "APPLZELT");
  const std::string plist = ReadTextFile(bundle + "Info.plist");
  for (const char* part :
       {"<string>MyDoc File Bundle</string>", "<string>abc</string>", "<string>xyz</string>",
        "<string>doc.icns</string>", "<string>1.2.3</string>"})
    EXPECT_NE(plist.find(part), std::string::npos) << part;
  EXPECT_TRUE(engine::ShellRefreshPending());

  ASSERT_TRUE(native::ProcessNativeUninstall(thread, false));
  // The rollback takes away the whole cache folder, since the run made all of it.
  EXPECT_FALSE(fs::exists(dir / "cache"));
}

// Made again by a later run that is rolled back: the bundle of the first run is whole again.
TEST_F(FileTypeTest, ARolledBackRemakeGivesBackTheBundleMadeBefore) {
  // The first run is committed and its cache snapshotted. The second run changes both the version
  // and the handler, and its rollback must give back the first bundle exactly, target.object
  // included.
  ASSERT_TRUE(FileType("/first/editor"));
  native::UndoLog().CommitRun();
  const auto made = testing_support::FolderSnapshot(dir / "cache");
  StartRun();
  engine::Globals().database.setupVersion = "2.0";
  ASSERT_TRUE(FileType("/second/editor"));
  EXPECT_EQ(ReadTextFile(bundle + "MacOS/target.object"), "/second/editor\n");
  ASSERT_TRUE(native::ProcessNativeUninstall(thread, false));
  EXPECT_EQ(testing_support::FolderSnapshot(dir / "cache"), made);
}

}  // namespace
