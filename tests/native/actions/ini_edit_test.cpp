#include "native/actions/ini_edit.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "utils/comma_text.h"
#include "utils/errors.h"
#include "utils/ini_file.h"

namespace native {
namespace {

using Items = std::vector<std::string>;

constexpr const char* kFile = "/setup/app.ini";

utils::IniFile IniWith(const std::optional<std::string>& value) {
  return utils::IniFile(value ? "[S]\nK=" + *value + "\nOther=1\n" : "[S]\nOther=1\n");
}

std::optional<std::string> ValueOf(const utils::IniFile& ini) {
  if (!ini.ValueExists("S", "K")) return std::nullopt;
  return ini.ReadString("S", "K", "");
}

TEST(RemoveListItemTest, RemovesWholeItemsWithTheirSeparator) {
  struct Case {
    const char* list;
    const char* item;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"a, b, c", "b", "a, c"},
      {"a, b, c", "a", "b, c"},
      {"a, b, c", "c", "a, b"},
      {"a,b,c", "B", "a,c"},
      {"b", "b", ""},
      {" B ", "b", ""},
      {"a, b, b", "b", "a, b"},      // one item per removal
      {"ab, c", "b", std::nullopt},  // never a piece of another item
      {"ab, c, b", "b", "ab, c"},
      {"b c, d", "b", std::nullopt},  // an item with a blank inside is one item
      {"a, , b", "", std::nullopt},   // an empty value removes nothing
      {"", "b", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RemoveListItem(c.list, c.item), c.expected) << c.list << " less " << c.item;
  }
}

// Every mode on a two-item list, on a list where the value is also a piece of another item, and
// on a missing key: what is written, the undo data, and that the undo gives the key back.
TEST(IniEditTest, ModesOnListsAndAMissingKeyWithTheirUndo) {
  struct Case {
    int mode;
    std::optional<std::string> before;
    std::optional<std::string> written;
    Items undo;  // empty: no undo entry
  };
  const std::optional<std::string> two = "a, b", tricky = "ab, c, b", absent;
  const Case cases[] = {
      {0, two, "b", {kFile, "S", "K", "", "a, b", "TRUE"}},
      {0, tricky, "b", {kFile, "S", "K", "", "ab, c, b", "TRUE"}},
      {0, absent, "b", {kFile, "S", "K", "", "", "FALSE"}},
      {1, two, std::nullopt, {}},
      {1, tricky, std::nullopt, {}},
      {1, absent, "b", {kFile, "S", "K", "", "", "FALSE"}},
      {1, "", "b", {kFile, "S", "K", "", "", "TRUE"}},  // an empty value counts as none
      {2, two, "b", {}},
      {2, tricky, "b", {}},
      {2, absent, "b", {}},
      {3, two, "b, a, b", {kFile, "S", "K", "b", "a, b", "TRUE"}},
      {3, tricky, "b, ab, c, b", {kFile, "S", "K", "b", "ab, c, b", "TRUE"}},
      {3, absent, "b", {kFile, "S", "K", "b", "", "FALSE"}},
      {4, two, "a", {}},
      {4, tricky, "ab, c", {}},
      {4, absent, std::nullopt, {}},
      {7, two, "b", {kFile, "S", "K", "", "a, b", "TRUE"}},  // any other mode overwrites
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " on " + c.before.value_or("<absent>"));
    utils::IniFile ini = IniWith(c.before);
    const IniEdit edit = PlanIniEdit(ini, kFile, "S", "K", "b", c.mode);
    EXPECT_EQ(edit.write, c.written);
    EXPECT_EQ(edit.undoItems, c.undo);
    if (edit.write) ini.WriteString("S", "K", *edit.write);
    if (edit.undoItems.empty()) continue;

    // The undo goes through the log as comma text.
    const Items logged = utils::FromCommaText(utils::ToCommaText(edit.undoItems));
    const std::optional<IniUndo> undo = PlanIniUndo(ini, logged);
    ASSERT_TRUE(undo);
    ApplyIniUndo(ini, "S", "K", *undo);
    EXPECT_EQ(ValueOf(ini), c.before);
    EXPECT_EQ(ini.ReadString("S", "Other", ""), "1");
  }
}

TEST(IniEditTest, UndoOfAPrependKeepsWhatWasAddedSince) {
  utils::IniFile ini = IniWith("a");
  const IniEdit edit = PlanIniEdit(ini, kFile, "S", "K", "x", kIniPrepend);
  ini.WriteString("S", "K", "z, " + *edit.write);  // another program added z later
  ApplyIniUndo(ini, "S", "K", *PlanIniUndo(ini, edit.undoItems));
  EXPECT_EQ(ValueOf(ini), "z, a");
  // Once the item is gone there is nothing left to undo.
  EXPECT_FALSE(PlanIniUndo(ini, edit.undoItems));
}

// A prepended value goes whole, whatever it holds: commas, blanks, tabs.
TEST(IniEditTest, UndoOfAPrependTakesOutExactlyWhatItAdded) {
  const std::optional<std::string> befores[] = {std::nullopt, "", "c, d", "c"};
  for (const std::string value : {"a, b", "  ", "\t", "x,y", " x ", "c"}) {
    for (const auto& before : befores) {
      SCOPED_TRACE("[" + value + "] before [" + before.value_or("<absent>") + "]");
      utils::IniFile ini = IniWith(before);
      const IniEdit edit = PlanIniEdit(ini, kFile, "S", "K", value, kIniPrepend);
      ini.WriteString("S", "K", *edit.write);
      const Items logged = utils::FromCommaText(utils::ToCommaText(edit.undoItems));
      const std::optional<IniUndo> undo = PlanIniUndo(ini, logged);
      ASSERT_TRUE(undo);
      ApplyIniUndo(ini, "S", "K", *undo);
      EXPECT_EQ(ValueOf(ini), before);
    }
  }
}

// Records written before the previous value was kept have four items: a value is taken out of
// the list, an empty one empties the key.
TEST(IniEditTest, FourItemRecordsStillUndo) {
  utils::IniFile ini = IniWith("x, ab, b");
  std::optional<IniUndo> undo = PlanIniUndo(ini, {kFile, "S", "K", "b"});
  ASSERT_TRUE(undo);
  EXPECT_FALSE(undo->deleteKey);
  EXPECT_EQ(undo->value, "x, ab");
  EXPECT_FALSE(PlanIniUndo(ini, {kFile, "S", "K", "q"}));

  undo = PlanIniUndo(ini, {kFile, "S", "K", ""});
  ASSERT_TRUE(undo);
  ApplyIniUndo(ini, "S", "K", *undo);
  EXPECT_EQ(ValueOf(ini), "");
  EXPECT_FALSE(PlanIniUndo(ini, {kFile, "S"}));
}

// The edit and its undo on a real file: a key the edit added goes again, the rest of the file
// stays as it was, line for line.
TEST(IniEditTest, EditAndUndoOnDiskGiveBackTheFile) {
  testing_support::TempDir dir;
  const std::string file = dir / "app.ini";
  const std::string before = "; settings\n[S]\nOther=1\n\n[T]\nK=a, b\n";
  testing_support::WriteTextFile(file, before);
  std::vector<Items> undos;
  for (const auto& [section, mode] : {std::pair{"S", kIniSet}, std::pair{"T", kIniPrepend}}) {
    const IniEdit edit = PlanIniEdit(utils::IniFile::Load(file), file, section, "K", "x", mode);
    WriteIniValue(file, section, "K", *edit.write);
    undos.push_back(edit.undoItems);
  }
  EXPECT_EQ(testing_support::ReadTextFile(file),
            "; settings\n[S]\nOther=1\nK=x\n\n[T]\nK=x, a, b\n");
  EXPECT_EQ(UndoIniEditOnDisk(undos[1]), file + ": [T] K=a, b");
  EXPECT_EQ(UndoIniEditOnDisk(undos[0]), file + ": [S] K=");
  EXPECT_EQ(testing_support::ReadTextFile(file), before);
  EXPECT_EQ(UndoIniEditOnDisk(undos[1]), std::nullopt);  // nothing left to take out
}

TEST(IniEditTest, ModeFieldMustBeAnInteger) {
  EXPECT_EQ(IniEditModeOf("3"), 3);
  for (const char* bad : {"", "x", " 3", "3 ", "1.5"}) {
    EXPECT_THROW(IniEditModeOf(bad), utils::RuntimeError) << bad;
  }
}

TEST(IniEditTest, HelperRecordsHoldTheirFieldsInOrder) {
  EXPECT_EQ(utils::FromCommaText(EditIniFileRecord("/a b/c.ini", "S", "K", "x, y", 3)),
            (Items{"/a b/c.ini", "S", "K", "x, y", "3"}));
  EXPECT_EQ(utils::FromCommaText(WriteRegistryStringRecord(true, RegistryRoot::kLocalMachine,
                                                           "Software\\Q", "Path", "")),
            (Items{"TRUE", "2", "Software\\Q", "Path", "", "STRING"}));
  EXPECT_EQ(
      utils::FromCommaText(WriteRegistryIntegerRecord(false, RegistryRoot::kUsers, "K", "N", -5)),
      (Items{"FALSE", "3", "K", "N", "-5", "INTEGER"}));
}

}  // namespace
}  // namespace native
