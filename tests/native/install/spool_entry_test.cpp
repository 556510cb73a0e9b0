/*
 * Tests BuildSpoolEntry, which turns one action line of a built setup script into a record of
 * fields for the spool, and the weight functions used to size spool work. OneLine builds a setup
 * database from a minimal config and a one-line script, then holds a ScriptRun over it. Its Record
 * method asks for the record of an action and splits the comma text back into items. The
 * parameterised cases give, for each action, the script line, the context items passed in and the
 * exact field list expected back. Every test sets DIR to "/x" so that variable references expand
 * to a known value.
 */
#include "native/install/spool_entry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "bundle-builder/database_builder.h"
#include "bundle-builder/script_source.h"
#include "bundle-builder/setup_conf.h"
#include "engine/interpreter/script_run.h"
#include "engine/variables/variable_store.h"
#include "support/temp_dir.h"
#include "utils/comma_text.h"

namespace {

namespace fs = std::filesystem;
using Items = std::vector<std::string>;
using testing_support::TempDir;
using testing_support::WriteTextFile;

// One script line, ready for the record builder.
class OneLine {
 public:
  // run_ is an optional so it can be built in the body, once database_ and parameters_ have been
  // filled from the built database.
  explicit OneLine(const std::string& line) {
    auto config = bundle::ParseSetupConfig("name = T\n", "setup.conf", "20261214");
    auto source = bundle::ParseScriptSource(line + "\n", "script.txt");
    database_ = bundle::BuildSetupDatabase(source, config, "script.txt", "setup.conf").data;
    parameters_.emplace_back(std::move(database_.scriptParameters));
    run_.emplace(database_.script, parameters_);
  }
  Items Record(const std::string& action, const Items& context = {}) const {
    // BuildSpoolEntry returns comma text; splitting it back into items lets the cases compare
    // field by field.
    return utils::FromCommaText(native::BuildSpoolEntry(action, *run_, 1, context));
  }

 private:
  engine::SetupDatabase database_;
  engine::ParameterLists parameters_;
  std::optional<engine::ScriptRun> run_;
};

class SpoolEntryTest : public testing::Test {
 protected:
  // Variables are cleared before and after each test so that DIR is the only one set and nothing
  // leaks into later tests.
  SpoolEntryTest() {
    engine::ClearVariables();
    engine::SetVariable("DIR", "/x", "");
  }
  ~SpoolEntryTest() override { engine::ClearVariables(); }
};

struct RecordCase {
  std::string name, line, action;
  Items context, expected;
};

class RecordLayouts : public SpoolEntryTest, public testing::WithParamInterface<RecordCase> {};

TEST_P(RecordLayouts, TakeEachFieldInItsForm) {
  const RecordCase& c = GetParam();
  EXPECT_EQ(OneLine(c.line).Record(c.action, c.context), c.expected);
}

// For Install Files the context item "3" comes first and "$DIR$//t" becomes "/x/t". f1, f2 and f8
// are dropped, and the last field "$DIR$" stays unexpanded. Edit INI joins folder and file into
// "/x/f.ini" and moves the value to the end. The [DIR] form expands too. An action with no layout,
// or a section name like "ROLLBACK", gives an empty record.
INSTANTIATE_TEST_SUITE_P(
    Actions, RecordLayouts,
    testing::Values(
        RecordCase{"InstallFiles",
                   "Install Files\tf1\tf2\t$DIR$//t\tf4\tf5\tf6\tf7\tf8\tf9\tf10\tf11\t$DIR$",
                   "Install Files",
                   {"3"},
                   {"3", "/x/t", "f4", "f5", "f6", "f7", "f9", "f10", "f11", "$DIR$"}},
        RecordCase{"CreateFolder", "Create Folder\t$DIR$//a", "Create Folder", {}, {"/x/a"}},
        RecordCase{"CreateLink",
                   "Create Link\tl\t$DIR$//t\tTRUE\tx\tFALSE",
                   "Create Link",
                   {"/x/l"},
                   {"/x/l", "/x/t", "TRUE", "x", "FALSE"}},
        RecordCase{"EditIni",
                   "Edit INI File\t$DIR$\tf.ini\tv$DIR$\ts\tk\t1",
                   "Edit INI File",
                   {},
                   {"/x/f.ini", "s", "k", "1", "v/x"}},
        RecordCase{"CopyMove",
                   "Copy/Move Local Files\t$DIR$\t*.txt\t/d\tnew\tTRUE|FALSE\tx|TRUE",
                   "Copy/Move Local Files",
                   {},
                   {"/x", "*.txt", "/d", "TRUE|FALSE", "TRUE", "new"}},
        RecordCase{"WriteRegistry",
                   "Write Registry\t10\t4|Software/Key\tk\tn\tv\tFALSE\tTRUE",
                   "Write Registry",
                   {},
                   {"TRUE", "1|Software/Key", "k", "n", "v", "INTEGER"}},
        RecordCase{"ODBC",
                   "Create ODBC DSN\ta\tb\tc\t[DIR]/d",
                   "Create ODBC DSN",
                   {},
                   {"a", "b", "c", "/x/d"}},
        RecordCase{"Unknown", "Advertised Shortcut\ta", "Advertised Shortcut", {"c"}, {}},
        RecordCase{"Section", "Create Folder\ta", "ROLLBACK", {}, {}}),
    [](const auto& param) { return param.param.name; });

// "maybe" stands where a truth value is required, so building the record throws instead of
// guessing.
TEST_F(SpoolEntryTest, AFieldThatMustBeATruthValueAndIsNotRaises) {
  EXPECT_THROW(OneLine("Write Registry\t1\t1|K\tk\tn\tv\tmaybe\tFALSE").Record("Write Registry"),
               std::exception);
}

// Create Folder weighs 1024 and Delete Files 102400 in the table; Install Files gives 0.
// CopyMoveWeight sums the sizes of the files matching the record's mask. With subfolders that is
// a.txt's 10 bytes plus sub/b.txt's 20, giving 30; without them it is 10. c.dat never matches
// *.txt, and an absent folder gives 0.
TEST_F(SpoolEntryTest, QueueWeights) {
  EXPECT_EQ(native::SpoolWeightTable("Create Folder"), 1024);
  EXPECT_EQ(native::SpoolWeightTable("Delete Files"), 102400);
  EXPECT_EQ(native::SpoolWeightTable("Install Files"), 0);
  TempDir dir;
  WriteTextFile(dir / "a.txt", std::string(10, 'a'));
  fs::create_directories(dir / "sub");
  WriteTextFile(dir / "sub/b.txt", std::string(20, 'b'));
  WriteTextFile(dir / "c.dat", std::string(40, 'c'));
  auto record = [&](const std::string& folder, const std::string& subfolders) {
    return utils::ToCommaText({folder, "*.txt", "/d", "TRUE", subfolders, ""});
  };
  EXPECT_EQ(native::CopyMoveWeight(record(dir.Path(), "TRUE")), 30);
  EXPECT_EQ(native::CopyMoveWeight(record(dir.Path(), "FALSE")), 10);
  EXPECT_EQ(native::CopyMoveWeight(record(dir / "missing", "TRUE")), 0);
}

}  // namespace
