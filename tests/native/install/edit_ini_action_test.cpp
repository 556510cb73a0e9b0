#include "native/install/edit_ini_action.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/script_harness.h"
#include "native/install/native_actions.h"
#include "native/install/native_engine_host.h"
#include "native/install/native_thread.h"
#include "support/temp_dir.h"
#include "utils/ini_file.h"

// "Edit INI File" through script runs: each mode on a list value, on a value whose items contain
// the removed one, and on an absent key; then a rollback of the run, or an uninstall after it.
namespace {

namespace fs = std::filesystem;
using testing_support::ReadTextFile;
using testing_support::ScriptHarness;
using testing_support::TempDir;
using testing_support::WriteTextFile;

std::optional<std::string> KeyValue(const std::string& file) {
  const utils::IniFile ini = utils::IniFile::Load(file);
  if (!ini.ValueExists("s", "k")) return std::nullopt;
  return ini.ReadString("s", "k", "");
}

struct Case {
  std::optional<std::string> before;  // the key's value; nullopt: absent
  int mode;
  std::string value;
  std::optional<std::string> edited;     // after the run
  std::optional<std::string> uninstall;  // after an uninstall
  bool recorded;                         // a rollback gives the old text back
};

const Case kCases[] = {
    {"a, b", 0, "x", "x", "a, b", true},
    {std::nullopt, 0, "x", "x", std::nullopt, true},
    {"a, b", 1, "x", "a, b", "a, b", false},
    {std::nullopt, 1, "x", "x", std::nullopt, true},
    {"a, b", 2, "x", "x", "x", false},
    {"a, b", 3, "x", "x, a, b", "a, b", true},
    {"ab, c, b", 3, "x", "x, ab, c, b", "ab, c, b", true},
    {std::nullopt, 3, "x", "x", std::nullopt, true},
    {"ab, c, b", 4, "b", "ab, c", "ab, c", false},
    {"a, b", 4, "b", "a", "a", false},
    {"ab, c", 4, "b", "ab, c", "ab, c", false},
    {std::nullopt, 4, "b", std::nullopt, std::nullopt, false},
};

std::string CaseName(const Case& c) {
  return (c.before ? "\"" + *c.before + "\"" : std::string("absent")) + " mode " +
         std::to_string(c.mode) + " " + c.value;
}

// One case's product folder, with settings.ini holding the case's key among others, and a
// harness of its own.
struct CaseRun {
  explicit CaseRun(const Case& c) : file(folder.Path() + "/settings.ini") {
    WriteTextFile(file, "[s]\nother=1\n" + (c.before ? "k=" + *c.before + "\n" : std::string()) +
                            "[t]\nk=keep\n");
    edit = "Edit INI File\t" + folder.Path() + "\tsettings.ini\t" + std::to_string(c.mode) +
           "\ts\tk\t" + c.value;
  }
  ScriptHarness& Harness() { return h.Conf({"product_code = {PRODUCT}"}); }
  size_t FilesInFolder() const {
    return static_cast<size_t>(
        std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()));
  }

  TempDir folder;
  ScriptHarness h;
  std::string file, edit;
};

class EditIniTest : public testing::Test {
 protected:
  native::ScopedNativeEngineHost engine;
};

TEST_F(EditIniTest, EachModeEditsAndUninstallRestoresWhatWasRecorded) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(CaseName(c));
    CaseRun run(c);
    ASSERT_EQ(run.Harness().Run({run.edit, "Apply Changes\t\tRESULT\tFALSE\tFALSE"}), 0);
    EXPECT_EQ(KeyValue(run.file), c.edited);
    EXPECT_EQ(run.FilesInFolder(), 1u);  // the copy kept for a rollback went with the commit

    ASSERT_EQ(run.Harness().Run({"Apply Changes\t\tRESULT\tFALSE\tTRUE"}), 0);
    EXPECT_EQ(run.h.Var("RESULT"), "COMPLETE");
    EXPECT_EQ(KeyValue(run.file), c.uninstall);
    EXPECT_EQ(utils::IniFile::Load(run.file).ReadString("t", "k", ""), "keep");
  }
}

TEST_F(EditIniTest, ARollbackGivesBackTheOldTextOfARecordedEdit) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(CaseName(c));
    CaseRun run(c);
    const std::string old = ReadTextFile(run.file);
    ASSERT_EQ(run.Harness().Run({run.edit, "Set Variable\tABORTONERROR\tTRUE",
                                 "Set Variable\tNATIVE_ERROR\tABORT",
                                 "Create Folder\t/proc/forbidden/x"}),
              16);
    if (c.recorded) {
      EXPECT_EQ(ReadTextFile(run.file), old);
    } else {
      EXPECT_EQ(KeyValue(run.file), c.edited);
    }
    EXPECT_EQ(run.FilesInFolder(), 1u);
  }
}

// An edit that made the file: a rollback leaves no file (the modes that record an undo), and
// also when a second edit of the run changed the file it made; an uninstall keeps the file and
// takes out the key. Mode 2 records nothing, so its file stays.
TEST_F(EditIniTest, ARollbackRemovesTheFileARecordedEditMade) {
  const struct {
    std::vector<int> modes;
    bool fileAfterRollback;
  } cases[] = {{{0}, false}, {{1}, false}, {{3}, false}, {{0, 3}, false}, {{2}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.modes));
    TempDir folder;
    const std::string file = folder.Path() + "/new.ini";
    std::vector<std::string> lines;
    for (int mode : c.modes)
      lines.push_back("Edit INI File\t" + folder.Path() + "\tnew.ini\t" + std::to_string(mode) +
                      "\ts\tk\tv");
    ScriptHarness h;
    h.Conf({"product_code = {PRODUCT}"});
    std::vector<std::string> failing = lines;
    failing.insert(failing.end(),
                   {"Set Variable\tABORTONERROR\tTRUE", "Set Variable\tNATIVE_ERROR\tABORT",
                    "Create Folder\t/proc/forbidden/x"});
    ASSERT_EQ(h.Run(failing), 16);
    EXPECT_EQ(fs::exists(file), c.fileAfterRollback);
    EXPECT_EQ(fs::exists(file) ? 1u : 0u,
              static_cast<size_t>(
                  std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator())));

    fs::remove(file);
    lines.push_back("Apply Changes\t\tRESULT\tFALSE\tFALSE");
    ASSERT_EQ(h.Run(lines), 0);
    ASSERT_EQ(h.Run({"Apply Changes\t\tRESULT\tFALSE\tTRUE"}), 0);
    ASSERT_TRUE(fs::exists(file));  // an uninstall takes out entries, never the file
    EXPECT_EQ(KeyValue(file).has_value(), c.modes == std::vector<int>{2});
  }
}

// An edit that fails and is passed over changed nothing and keeps no record of a change.
TEST_F(EditIniTest, AnIgnoredFailureKeepsNoRecord) {
  TempDir folder;
  ScriptHarness h;
  h.Conf({"product_code = {PRODUCT}"});
  ASSERT_EQ(h.Run({"Set Variable\tNATIVE_ERROR\tIGNORE",
                   "Edit INI File\t" + folder.Path() + "/missing\tnew.ini\t0\ts\tk\tv",
                   "Set Variable\tABORTONERROR\tTRUE", "Set Variable\tNATIVE_ERROR\tABORT",
                   "Create Folder\t/proc/forbidden/x"}),
            16);
  const std::vector<std::string> trace = h.Trace();
  EXPECT_EQ(std::count_if(trace.begin(), trace.end(),
                          [](const std::string& line) {
                            return line.find("<Restore File>") != std::string::npos ||
                                   line.find("<Remove INI Entry>") != std::string::npos;
                          }),
            0);
  EXPECT_FALSE(fs::exists(folder.Path() + "/missing"));
}

// Without undo logs nothing can put a copy back, so none is kept beside the file.
TEST_F(EditIniTest, WithoutUndoLogsNoCopyIsLeftBeside) {
  CaseRun run(kCases[0]);
  ASSERT_EQ(run.Harness().Run({"Set Variable\tNATIVE_LOGGING\tFALSE", run.edit,
                               "Apply Changes\t\tRESULT\tFALSE\tFALSE"}),
            0);
  EXPECT_EQ(KeyValue(run.file), "x");
  EXPECT_EQ(run.FilesInFolder(), 1u);
}

// The helpers run their action nested: the thread's own action and record stay.
TEST_F(EditIniTest, DirectHelpersRunTheirActionAndKeepTheThreadsOwn) {
  TempDir folder;
  const std::string file = folder.Path() + "/direct.ini";
  native::NativeThread thread;
  thread.Section = "Install Files";
  thread.RecordText = "own";
  ASSERT_TRUE(native::NativeEditIniFile(thread, file, "s", "k", "v, w", native::kIniSetUnrecorded));
  ASSERT_TRUE(native::NativeEditIniFile(thread, file, "s", "k", "w", native::kIniRemoveItem));
  EXPECT_EQ(KeyValue(file), "v");
  EXPECT_TRUE(native::NativeWriteRegistryString(thread, native::RegistryRoot::kCurrentUser,
                                                "Software/X", "Name", "value", false));
  EXPECT_TRUE(native::NativeWriteRegistryInteger(thread, native::RegistryRoot::kLocalMachine,
                                                 "Software/X", "Count", 7, true));
  EXPECT_EQ(thread.Section, "Install Files");
  EXPECT_EQ(thread.RecordText, "own");
  // A mode that is no integer fails the action as an error; the thread's action is back.
  EXPECT_THROW(native::RunNativeActionWith(thread, "Edit INI File",
                                           native::EditIniFileRecord(file, "s", "k", "v", 0) + "x"),
               std::exception);
  EXPECT_EQ(thread.Section, "Install Files");
}

}  // namespace
