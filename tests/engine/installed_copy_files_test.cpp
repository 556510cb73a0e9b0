/*
 * Tests the files that tie an installed copy together. Redirect files name the revision folder and
 * the setup version; instance files hold the product and revision codes; action-state files hold
 * the states of a maintenance run. The file also covers mapping the running program's path inside
 * an app bundle and removing a revision folder from the engine cache. RedirectWriteTest moves the
 * all-users and per-user config roots into a temporary folder, and InstanceFileTest sends the
 * trace log there. Links are refused with IoError; names or values that would lead outside their
 * folder or not read back are refused with RuntimeError.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/interpreter/action_state_file.h"
#include "engine/interpreter/action_states.h"
#include "engine/support/installed_bundle.h"
#include "engine/support/instance_file.h"
#include "engine/support/redirect_file.h"
#include "engine/support/revision_removal.h"
#include "engine/support/trace_log.h"
#include "platform/fake_system_folders.h"
#include "support/as_user.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "utils/errors.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadTextFile;
using testing_support::TempDir;
using testing_support::WriteTextFile;

TEST(RedirectVersion, MajorAndMinorOfTheSetupVersion) {
  struct Case {
    const char* version;
    const char* major;
    const char* minor;
  };
  // Only the first two dot-separated fields count. Leading zeros and a sign are dropped, and a
  // major too long for any integer type is kept as text. A missing or non-numeric minor of a
  // two-field version reads 0, and an empty version reads 0.0.
  const Case cases[] = {
      {"3.7.1", "3", "7"},  {"3.7", "3", "7"},
      {"3", "3", "0"},      {"", "0", "0"},
      {"3.beta", "3", "0"}, {"03.+07.x", "3", "7"},
      {"-0.12", "0", "12"}, {"12345678901234567890.1", "12345678901234567890", "1"},
  };
  for (const Case& c : cases) {
    const engine::RedirectVersion version = engine::RedirectVersionOf(c.version);
    EXPECT_EQ(version.major, c.major) << c.version;
    EXPECT_EQ(version.minor, c.minor) << c.version;
  }
  // A non-numeric or empty major throws. So does a non-numeric or empty middle field with more
  // fields after it.
  for (const char* bad : {"x.1", "3.x.1", "3..1", ".7"})
    EXPECT_THROW(engine::RedirectVersionOf(bad), utils::RuntimeError) << bad;
}

class RedirectWriteTest : public ::testing::Test {
 protected:
  // The fake folders put the all-users config folder under the temp dir. The ScopedSystemFolders
  // object keeps them installed until the fixture is destroyed.
  void SetUp() override {
    auto folders = std::make_unique<platform::FakeSystemFolders>();
    folders->SetAllUsersConfigFolder(dir_ / "machine/etc");
    installed_ = std::make_unique<platform::ScopedSystemFolders>(std::move(folders));
  }

  TempDir dir_;
  // Member order matters: dir_ is built before config_ uses its path. config_ points the per-user
  // config root into the temp folder for the test's life.
  testing_support::ScopedEnv config_{"XDG_CONFIG_HOME", dir_ / "home/.config"};
  std::unique_ptr<platform::ScopedSystemFolders> installed_;
};

TEST_F(RedirectWriteTest, ThreeLinesInEitherScopeReadBackByTheOneReader) {
  for (bool allUsers : {false, true}) {
    const std::string revision = dir_ / (allUsers ? "all/{REV}/" : "mine/{REV}/");
    fs::create_directories(revision);
    // The file holds three lines, revision folder, major and minor, at a fixed subpath of the
    // chosen config root, with mode 0644.
    engine::WriteRedirectFile("{P}", allUsers, revision, engine::RedirectVersionOf("3.7.1"));
    const std::string path = engine::RedirectFilePath("{P}", allUsers);
    EXPECT_EQ(path, dir_ / (allUsers ? "machine/etc/" : "home/.config/") +
                        "Drovenpalk/Quorvandelle/Ident.Cache/{P}");
    EXPECT_EQ(ReadTextFile(path), revision + "\n3\n7\n");
    EXPECT_EQ(engine::ReadRedirectFolder("{P}", allUsers), revision);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
  }
  // A second install replaces the file whole.
  engine::WriteRedirectFile("{P}", false, dir_ / "mine/{NEW}/", engine::RedirectVersionOf("4"));
  EXPECT_EQ(ReadTextFile(engine::RedirectFilePath("{P}", false)), dir_ / "mine/{NEW}/\n4\n0\n");
}

TEST_F(RedirectWriteTest, RefusesLinksAndNamesThatLeadElsewhere) {
  const engine::RedirectVersion version{"1", "0"};
  // A link planted in place of the file, or of one of its folders, is never written through.
  const std::string path = engine::RedirectFilePath("{P}", false);
  fs::create_directories(fs::path(path).parent_path());
  WriteTextFile(dir_ / "victim", "keep");
  // The link sits at the file's own path and points to victim; the write must throw and leave
  // victim's text intact.
  fs::create_symlink(dir_ / "victim", path);
  EXPECT_THROW(engine::WriteRedirectFile("{P}", false, "/c/{R}/", version), utils::IoError);
  EXPECT_EQ(ReadTextFile(dir_ / "victim"), "keep");
  fs::create_directories(dir_ / "elsewhere");
  fs::create_directories(dir_ / "machine/etc");
  // Now a folder on the all-users path is a link to elsewhere; the write throws and nothing lands
  // in elsewhere.
  fs::create_directory_symlink(dir_ / "elsewhere", dir_ / "machine/etc/Drovenpalk");
  EXPECT_THROW(engine::WriteRedirectFile("{P}", true, "/c/{R}/", version), utils::IoError);
  EXPECT_TRUE(fs::is_empty(dir_ / "elsewhere"));

  // A product code that climbs out with "..", an empty product code, and a revision folder
  // containing a line break are all rejected. The last check shows that no file was made for {Q}.
  EXPECT_THROW(engine::WriteRedirectFile("../{P}", false, "/c/{R}/", version), utils::RuntimeError);
  EXPECT_THROW(engine::WriteRedirectFile("", false, "/c/{R}/", version), utils::RuntimeError);
  EXPECT_THROW(engine::WriteRedirectFile("{Q}", false, "/c/\n{R}/", version), utils::RuntimeError);
  EXPECT_FALSE(fs::exists(engine::RedirectFilePath("{Q}", false)));
}

class InstanceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The trace goes to a file in the temp folder so the ignored-file test can read it. TearDown
    // resets the trace log again so later tests do not write there.
    engine::ResetTraceLog();
    engine::SetLogFileName(dir_ / "trace.log");
  }
  void TearDown() override { engine::ResetTraceLog(); }

  TempDir dir_;
};

TEST_F(InstanceFileTest, WrittenAsThreeLinesAndReadBack) {
  // The file is named instance.dat in the given folder and holds product code, revision code and
  // title, one per line.
  engine::WriteInstanceFile(dir_.Path(), {"{P}", "{R}", "My Product"});
  EXPECT_EQ(ReadTextFile(dir_ / "instance.dat"), "{P}\n{R}\nMy Product\n");
  const auto codes = engine::ReadInstanceFile(dir_ / "instance.dat");
  ASSERT_TRUE(codes);
  EXPECT_EQ(codes->productCode, "{P}");
  EXPECT_EQ(codes->revisionCode, "{R}");
  EXPECT_EQ(codes->productTitle, "My Product");

  // The reader drops a leading byte order mark and CRLF line ends.
  WriteTextFile(dir_ / "other.dat", "\xEF\xBB\xBF{P2}\r\n{R2}\r\nTitle\r\n");
  const auto other = engine::ReadInstanceFile(dir_ / "other.dat");
  ASSERT_TRUE(other);
  EXPECT_EQ(other->productCode, "{P2}");
  EXPECT_EQ(other->productTitle, "Title");

  // An empty title is written as an empty line; without its line it reads the same.
  for (const char* untitled : {"{P}\n{R}\n\n", "{P}\n{R}\n", "{P}\n{R}"}) {
    WriteTextFile(dir_ / "untitled.dat", untitled);
    const auto read = engine::ReadInstanceFile(dir_ / "untitled.dat");
    ASSERT_TRUE(read) << untitled;
    EXPECT_EQ(read->revisionCode, "{R}");
    EXPECT_EQ(read->productTitle, "") << untitled;
  }

  // A missing file gives an empty result, not an exception. A revision code holding a line break
  // and ".." throws on write.
  EXPECT_FALSE(engine::ReadInstanceFile(dir_ / "missing.dat"));
  EXPECT_THROW(engine::WriteInstanceFile(dir_.Path(), {"{P}", "{R}\n..", "T"}),
               utils::RuntimeError);
}

// Its codes become folders of the engine cache: a file that could lead anywhere else is
// passed over with a trace line.
TEST_F(InstanceFileTest, DamagedOrDangerousFilesAreIgnoredWithATraceLine) {
  // The files are empty, one line only, an empty revision line, a product code with "..", a
  // revision of "..", a revision with a slash, and an empty revision followed by extra lines. Each
  // one must read as empty.
  const char* contents[] = {
      "",
      "{P}\n",
      "{P}\n\n{R}\nTitle\n",
      "../x\n{R}\nTitle\n",
      "{P}\n..\nTitle\n",
      "{P}\na/b\nTitle\n",
      "{P}\n\n\n\n",
  };
  for (const char* content : contents) {
    WriteTextFile(dir_ / "instance.dat", content);
    EXPECT_FALSE(engine::ReadInstanceFile(dir_ / "instance.dat")) << content;
  }
  // Only checks that the trace names the file after the indented "ignored" prefix.
  EXPECT_THAT(ReadTextFile(dir_ / "trace.log"),
              ::testing::HasSubstr("    Instance file ignored: \"" + dir_ / "instance.dat"));
  fs::create_directory(dir_ / "folder.dat");
  // A folder in place of the file is an I/O error, not an ignored file.
  EXPECT_THROW(engine::ReadInstanceFile(dir_ / "folder.dat"), utils::IoError);
}

// States are a flat list of lines, each name followed by its value.
void AddPair(engine::ActionStates& states, const std::string& name, const std::string& value) {
  states.Append(name);
  states.Append(value);
}

// A maintenance run starts from the file's states and sets every line's state again: the file
// it saves holds each name once, with the run's last value, in the first order.
TEST(ActionStateFile, EachNameOnceWithItsLastValue) {
  TempDir dir;
  const std::string path = dir / "Setup.par";
  engine::ActionStates first;
  // The unset pairs are A0, A1 and A2, each FALSE, as the saved text shows. The later A1 TRUE
  // keeps A1's first position but replaces its value.
  first.AppendUnsetPairs(0, 3);
  AddPair(first, "A1", "TRUE");
  AddPair(first, "P1_1", "/opt/Product$NEWLINE$x/");
  // Mode 0600 comes back as owner read and write only.
  engine::SaveActionStateFile(path, first, 0600);
  const std::string saved = ReadTextFile(path);
  EXPECT_EQ(saved, "A0\nFALSE\nA1\nTRUE\nA2\nFALSE\nP1_1\n/opt/Product$NEWLINE$x/\n");
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  // Reloading and setting the same states reproduces the file exactly, so repeated runs never
  // duplicate a name.
  for (int run = 0; run < 3; ++run) {
    engine::ActionStates again;
    ASSERT_TRUE(engine::LoadActionStateFile(path, again));
    again.AppendUnsetPairs(0, 3);
    AddPair(again, "A1", "TRUE");
    AddPair(again, "P1_1", "/opt/Product$NEWLINE$x/");
    engine::SaveActionStateFile(path, again, 0600);
    EXPECT_EQ(ReadTextFile(path), saved);
  }

  engine::ActionStates changed;
  engine::LoadActionStateFile(path, changed);
  // The file said A1 TRUE, but the unset pair sets it FALSE and nothing sets it back, so FALSE
  // wins. P1_1 keeps its value from the file. The new A7 and the lone line without a value go at
  // the end.
  changed.AppendUnsetPairs(0, 3);  // line 1 did not run this time
  AddPair(changed, "A7", "TRUE");
  changed.Append("lone");
  EXPECT_EQ(engine::ActionStateFileText(changed),
            "A0\nFALSE\nA1\nFALSE\nA2\nFALSE\nP1_1\n/opt/Product$NEWLINE$x/\nA7\nTRUE\nlone\n");
}

TEST(ActionStateFile, LoadReplacesTheStatesAndAMissingFileChangesNothing) {
  TempDir dir;
  engine::ActionStates states;
  AddPair(states, "A9", "TRUE");
  // A missing file returns false and leaves A9 in place. An existing file replaces the states
  // entirely, after its byte order mark and CRLF ends are dropped.
  EXPECT_FALSE(engine::LoadActionStateFile(dir / "missing.par", states));
  EXPECT_EQ(states.Lines(), (std::vector<std::string>{"A9", "TRUE"}));
  WriteTextFile(dir / "s.par",
                "\xEF\xBB\xBF"
                "A0\r\nTRUE\r\n");
  EXPECT_TRUE(engine::LoadActionStateFile(dir / "s.par", states));
  EXPECT_EQ(states.Lines(), (std::vector<std::string>{"A0", "TRUE"}));
  // The link's target does not exist; saving through the link throws and must not create it.
  fs::create_symlink(dir / "victim.par", dir / "link.par");
  EXPECT_THROW(engine::SaveActionStateFile(dir / "link.par", states, 0600), utils::IoError);
  EXPECT_FALSE(fs::exists(dir / "victim.par"));
}

// A line lost from the file must not turn the run's names into values: the odd last line goes.
TEST(ActionStateFile, AnOddFileLosesItsLastLineAndTheRunsPairsStayPairs) {
  TempDir dir;
  // Three lines: the odd "lone" is dropped on load, so the following AddPair still yields name
  // then value.
  WriteTextFile(dir / "s.par", "A0\nTRUE\nlone\n");
  engine::ActionStates states;
  ASSERT_TRUE(engine::LoadActionStateFile(dir / "s.par", states));
  AddPair(states, "A1", "TRUE");
  EXPECT_EQ(engine::ActionStateFileText(states), "A0\nTRUE\nA1\nTRUE\n");
}

// What the reader would read otherwise: a line break splits a state, a first name's own byte
// order mark would be taken for the file's.
TEST(ActionStateFile, WhatWouldNotReadBackIsRefusedOrKept) {
  TempDir dir;
  // A carriage return or line feed in a value would split it into more lines on reading, so
  // building the text throws.
  for (const char* value : {"/opt/a\rb", "/opt/a\r", "x\ny"}) {
    engine::ActionStates states;
    AddPair(states, "P1_1", value);
    EXPECT_THROW(engine::ActionStateFileText(states), utils::RuntimeError) << value;
  }
  const std::string bom = "\xEF\xBB\xBF";
  engine::ActionStates marked;
  // A name that starts with a byte order mark still comes back with the mark on the name.
  AddPair(marked, bom + "A0", "TRUE");
  engine::SaveActionStateFile(dir / "m.par", marked, 0600);
  engine::ActionStates again;
  ASSERT_TRUE(engine::LoadActionStateFile(dir / "m.par", again));
  EXPECT_EQ(again.Lines(), (std::vector<std::string>{bom + "A0", "TRUE"}));
}

}  // namespace

namespace {

// Only a path ending in a Library folder followed by the stub's own name, matched regardless of
// case, is rewritten. It becomes the MacOS folder beside Library, with the name in lower case. An
// earlier Library in the path, another name and a bare name are returned unchanged.
TEST(InstalledBundle, TheRunningProgramIsMappedBackOnlyAtTheEndOfItsPath) {
  struct Case {
    const char* stubPath;
    const char* copied;
  };
  const Case cases[] = {
      {"/a/X.app/Contents/Library/zeltstub", "/a/X.app/Contents/MacOS/zeltstub"},
      {"/home/u/Library/zeltstub/X.app/Contents/LIBRARY/ZeltStub",
       "/home/u/Library/zeltstub/X.app/Contents/MacOS/zeltstub"},
      {"/a/X.app/Contents/MacOS/zeltstub", "/a/X.app/Contents/MacOS/zeltstub"},
      {"/a/Library/zeltstub2", "/a/Library/zeltstub2"},
      {"zeltstub", "zeltstub"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::RunningExecutablePath(c.stubPath), c.copied);
}

}  // namespace

namespace {

TEST(RevisionRemoval, TheRevisionFolderGoesWithEverythingInItAndNothingElse) {
  TempDir cache;
  TempDir outside;
  WriteTextFile(outside / "keep", "keep");
  fs::create_directories(cache / "{R}/Setup.app/Contents/Library");
  WriteTextFile(cache / "{R}/Setup.app/Contents/Library/zelt.lib", "x");
  fs::create_directory_symlink(outside.Path(), cache / "{R}/link");
  fs::create_directories(cache / "{OTHER}");
  // An empty result means the folder was deleted outright. The link inside is removed without
  // being followed, so outside's file survives. symlink_status makes sure not even a dangling
  // entry remains.
  EXPECT_EQ(engine::RemoveRevisionFolder(cache.Path() + "/", "{R}"), "");
  EXPECT_FALSE(fs::exists(fs::symlink_status(cache / "{R}")));
  EXPECT_TRUE(fs::is_directory(cache / "{OTHER}"));
  EXPECT_EQ(ReadTextFile(outside / "keep"), "keep");

  // Empty, ".", ".." and a code that climbs back out throw before anything is deleted, so {OTHER}
  // is still there.
  for (const char* code : {"", ".", "..", "{OTHER}/.."}) {
    EXPECT_THROW(engine::RemoveRevisionFolder(cache.Path(), code), utils::RuntimeError) << code;
  }
  EXPECT_TRUE(fs::is_directory(cache / "{OTHER}"));
}

// An ordinary user cannot delete a folder of root's inside the revision folder: the folder is
// moved aside to the first free "~n", never over an entry that is there.
TEST(RevisionRemoval, WhatCannotBeDeletedIsMovedAsideToTheFirstFreeName) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand the folders to nobody";
  TempDir dir;
  const std::string cache = dir / "cache";
  fs::create_directories(cache);
  // "~0" is already taken by a file, so the first move goes to ~1 and the second round to ~2.
  WriteTextFile(cache + "/~0", "not a folder");
  testing_support::GiveToNobody(dir.Path());
  const auto installLocked = [&] {
    fs::create_directories(cache + "/{R}");
    testing_support::GiveToNobody(cache + "/{R}");
    // {R} belongs to nobody, but locked is made by root afterwards. The run as nobody cannot empty
    // it and has to move {R} aside.
    fs::create_directories(cache + "/{R}/locked");  // root's
    WriteTextFile(cache + "/{R}/locked/file", "root's");
  };
  for (const char* expected : {"~1/", "~2/"}) {
    installLocked();
    const std::string aside = cache + "/" + expected;
    EXPECT_TRUE(testing_support::RunAsNobody([&] {
      // The returned path is where the folder went, with a trailing slash.
      return engine::RemoveRevisionFolder(cache, "{R}") == aside;
    })) << expected;
    EXPECT_FALSE(fs::exists(cache + "/{R}"));
    EXPECT_EQ(ReadTextFile(aside + "locked/file"), "root's");
  }
  EXPECT_EQ(ReadTextFile(cache + "/~0"), "not a folder");
}

}  // namespace
