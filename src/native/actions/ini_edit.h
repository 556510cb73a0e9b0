#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace utils {
class IniFile;
}

// "Edit INI File" and its undo "Remove INI Entry", worked out on an INI file held in memory; the
// caller loads, writes and saves it inside the engine's retry loop. Lists are values of items
// joined by commas ("a, b, c"); an item is found whole, ignoring letter case and the blanks
// around it, never as a piece of another item.
namespace native {

enum IniEditMode : int {
  kIniSet = 0,            // write the value (any mode not listed here does the same)
  kIniSetWhenAbsent = 1,  // write only when the key has no value yet
  kIniSetUnrecorded = 2,  // write, and record no undo entry
  kIniPrepend = 3,        // put the value in front of the list
  kIniRemoveItem = 4,     // take the value out of the list; no undo entry
};

// The mode field read strictly; a text that is no integer raises the conversion error.
int IniEditModeOf(const std::string& field);

// What one "Edit INI File" does to its key.
struct IniEdit {
  // The value to write; nullopt: the action is done without a change.
  std::optional<std::string> write;
  // The undo entry's data: file, section, key, the value for mode 3 (else empty), then the
  // key's value before the edit and "TRUE"/"FALSE" for whether the key existed. Empty: the
  // edit records no undo entry.
  std::vector<std::string> undoItems;
};

IniEdit PlanIniEdit(const utils::IniFile& ini, const std::string& file, const std::string& section,
                    const std::string& key, const std::string& value, int mode);

// The list without its first item equal to item; nullopt when no item is equal (an empty item
// removes nothing). The separator next to the item goes with it: "a, b, c" less "b" is "a, c",
// less "a" is "b, c", less "c" is "a, b".
std::optional<std::string> RemoveListItem(std::string_view list, std::string_view item);

// What the undo of one edit does to its key.
struct IniUndo {
  bool deleteKey = false;  // the edit added the key: it goes again
  std::string value;       // else the value to write
};

// The undo of an "Edit INI File" record. Four items (file, section, key, value): a value is
// taken out of the list, an empty value empties the key. With the previous value and the
// existence flag after them, a value the edit replaced is written back, a key it added is
// removed, and a prepended value still in front (whatever it holds) goes with its separator.
// nullopt: nothing to change (the item is no longer in the list).
std::optional<IniUndo> PlanIniUndo(const utils::IniFile& ini,
                                   const std::vector<std::string>& items);

// Applies an undo plan to the key.
void ApplyIniUndo(utils::IniFile& ini, std::string_view section, std::string_view key,
                  const IniUndo& undo);

// The item an INI edit shows in its progress and trace lines: "file: [section] key=value".
std::string IniEditText(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value);

// The INI file at the path (a missing one is empty), read without following a link another user
// could have made (see native/guarded_paths.h); IoError when it cannot be read.
utils::IniFile LoadIniFile(const std::string& file);

// One attempt of the edit on disk: loads the file (a missing one is empty), writes the value
// under section and key and replaces the file (never through a link another user could have
// made). Raises IoError or RuntimeError when it fails.
void WriteIniValue(const std::string& file, const std::string& section, const std::string& key,
                   const std::string& value);

// The undo of one "Edit INI File" record on disk (items as PlanIniUndo takes them). Answers the
// item text of what was written or removed, or nullopt when there was nothing to change. Raises
// when the file cannot be read or replaced.
std::optional<std::string> UndoIniEditOnDisk(const std::vector<std::string>& items);

// The spool records of the helpers that run "Edit INI File" and "Write Registry" directly.
std::string EditIniFileRecord(const std::string& file, const std::string& section,
                              const std::string& key, const std::string& value, int mode);

enum class RegistryRoot : int { kClassesRoot = 0, kCurrentUser = 1, kLocalMachine = 2, kUsers = 3 };
std::string WriteRegistryStringRecord(bool flag, RegistryRoot root, const std::string& key,
                                      const std::string& name, const std::string& value);
std::string WriteRegistryIntegerRecord(bool flag, RegistryRoot root, const std::string& key,
                                       const std::string& name, std::int64_t value);

}  // namespace native
