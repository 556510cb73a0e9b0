/*
 * Tests three lifecycle helpers. RunWithSudo hands a password and a command to a given sudo
 * program. AddRunOnceEntry goes through whatever platform hook ScopedRunOnceEntries installs. The
 * revision cache folder is OVERRIDECACHE joined with the database's revision code, and
 * NewMoveFileName hands out new numbered files inside that folder. RevisionCacheTest sets the
 * variable and the code in SetUp, and clears variables and globals in TearDown so later tests see
 * neither.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine_globals.h"
#include "engine/variables/variable_store.h"
#include "native/lifecycle/revision_cache.h"
#include "native/lifecycle/run_once_entry.h"
#include "native/lifecycle/run_with_sudo.h"
#include "platform/fake_run_once.h"
#include "support/temp_dir.h"
#include "utils/errors.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadTextFile;
using testing_support::TempDir;
using testing_support::WriteTextFile;
using Args = std::vector<std::string>;

// A stand-in for sudo: keeps its arguments (one a line) and its standard input, says something
// on both outputs, and ends with the exit code 3.
class SudoStandIn {
 public:
  SudoStandIn() {
    WriteTextFile(Program(), "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                 dir_ / "args" + "'\ncat > '" + dir_ / "input" +
                                 "'\necho out; echo err >&2\nexit 3\n");
    // owner_all makes the script executable for the user running the test.
    fs::permissions(Program(), fs::perms::owner_all);
  }
  std::string Program() const { return dir_ / "sudo"; }
  // The args file exists only once the script has run, so Ran tells whether RunWithSudo started
  // the program at all.
  bool Ran() const { return fs::exists(dir_ / "args"); }
  std::string Arguments() const { return ReadTextFile(dir_ / "args"); }
  std::string Input() const { return ReadTextFile(dir_ / "input"); }

 private:
  TempDir dir_;
};

TEST(RunWithSudo, PasswordOnlyOnStandardInputCommandAsItsOwnArguments) {
  SudoStandIn sudo;
  const int status =
      native::RunWithSudo({"/bin/touch", "a b", "$(reboot)", "-x"}, "p4ss word", sudo.Program());
  // The answer is the raw wait status, with exit code 3 in the high byte: 3 * 256 = 768.
  EXPECT_EQ(status, 3 * 256);
  // The arguments to sudo are -S to read the password from standard input, -p with an empty
  // prompt, then -- to end sudo's options. The command follows as separate words, so "a b",
  // "$(reboot)" and "-x" reach the command literally.
  EXPECT_EQ(sudo.Arguments(), "-S\n-p\n\n--\n/bin/touch\na b\n$(reboot)\n-x\n");
  // Exactly one newline is added after the password.
  EXPECT_EQ(sudo.Input(), "p4ss word\n");
}

TEST(RunWithSudo, RefusesWhatItCannotRunSafely) {
  struct Case {
    Args command;
    std::string password;
  };
  // A password containing LF or CR, or an empty command, answers -1 and the program never starts.
  const Case cases[] = {
      {{"/bin/true"}, "first\nsecond"},  // the second line would be the command's input
      {{"/bin/true"}, "first\r"},
      {{}, "secret"},
  };
  for (const Case& c : cases) {
    SudoStandIn sudo;
    EXPECT_EQ(native::RunWithSudo(c.command, c.password, sudo.Program()), -1);
    EXPECT_FALSE(sudo.Ran());
  }
  TempDir dir;
  // A sudo path that does not exist also answers -1.
  EXPECT_EQ(native::RunWithSudo({"/bin/true"}, "secret", dir / "no-sudo"), -1);
}

TEST(AddRunOnceEntry, GoesThroughThePlatformAndAnswersWhetherItWasWritten) {
  EXPECT_FALSE(native::AddRunOnceEntry("finish", {"/bin/true"}));  // Linux keeps none
  for (auto answer : {platform::RunOnceResult::kAdded, platform::RunOnceResult::kFailed,
                      platform::RunOnceResult::kNotSupported}) {
    platform::FakeRunOnceEntries entries;
    entries.answer = answer;
    platform::ScopedRunOnceEntries installed(entries);
    // Only kAdded gives true. The fake still records the entry for kFailed and kNotSupported, with
    // the name and both program words passed through unchanged.
    EXPECT_EQ(native::AddRunOnceEntry("finish", {"/opt/x/finish", "a b"}),
              answer == platform::RunOnceResult::kAdded);
    ASSERT_EQ(entries.entries.size(), 1u);
    EXPECT_EQ(entries.entries[0].name, "finish");
    EXPECT_EQ(entries.entries[0].program, (Args{"/opt/x/finish", "a b"}));
  }
}

class RevisionCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SetVariable("OVERRIDECACHE", root_.Path(), "Test");
    engine::Globals().database.revisionCode = "{REV}";
  }
  void TearDown() override {
    engine::ClearVariables();
    engine::ResetGlobals();
  }

  TempDir root_;
};

TEST_F(RevisionCacheTest, FolderIsMadeAndMoveNamesAreNewEmptyFiles) {
  // The answer ends in a slash, and the call creates the folder.
  EXPECT_EQ(native::RevisionCacheFolder(), root_ / "{REV}/");
  EXPECT_TRUE(fs::is_directory(root_ / "{REV}"));
  WriteTextFile(root_ / "{REV}/move.0", "kept");
  // move.0 already exists, so numbering goes past it: the first call gives move.1 and the second
  // move.2, and move.0 keeps its contents.
  const std::string first = native::NewMoveFileName();
  const std::string second = native::NewMoveFileName();
  EXPECT_EQ(first, root_ / "{REV}/move.1");
  EXPECT_EQ(second, root_ / "{REV}/move.2");
  EXPECT_EQ(fs::file_size(first), 0u);
  // Each new move file is empty with mode 0600.
  EXPECT_EQ(fs::status(first).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadTextFile(root_ / "{REV}/move.0"), "kept");
}

// Never the cache itself, nothing beside it, nothing through a link.
TEST_F(RevisionCacheTest, RefusesCodesThatAreNoFolderNameAndLinks) {
  // Each of these codes is empty, a dot name, or contains a slash. Both functions throw
  // RuntimeError for each of them, and nothing is created under the cache root.
  for (const char* code : {"", ".", "..", "../x", "a/b"}) {
    engine::Globals().database.revisionCode = code;
    EXPECT_THROW(native::RevisionCacheFolder(), utils::RuntimeError) << code;
    EXPECT_THROW(native::NewMoveFileName(), utils::RuntimeError) << code;
  }
  EXPECT_TRUE(fs::is_empty(root_.Path()));
  TempDir elsewhere;
  // A revision folder that is a symlink to another directory makes NewMoveFileName throw IoError,
  // and nothing is written into the link's target.
  fs::create_directory_symlink(elsewhere.Path(), root_ / "{LINK}");
  engine::Globals().database.revisionCode = "{LINK}";
  EXPECT_THROW(native::NewMoveFileName(), utils::IoError);
  EXPECT_TRUE(fs::is_empty(elsewhere.Path()));
}

}  // namespace
