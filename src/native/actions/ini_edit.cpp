/*
 * Plans and applies edits of INI values and their undo, and formats the comma records that
 * describe such edits and registry writes. PlanIniEdit reads the current value and returns the
 * text to write plus, for recorded modes, six undo items: file, section, key, prepended value or
 * empty, old value, and whether the key existed. UndoIniEditOnDisk later loads the file and has
 * PlanIniUndo turn those items into a key deletion or a value. It applies that with ApplyIniUndo
 * and replaces the file. Prepending and list removal treat a value as a comma list whose items
 * compare ignoring case and surrounding blanks.
 */
#include "native/actions/ini_edit.h"

#include <algorithm>

#include "engine/commands/command_fields.h"
#include "native/actions/trimmed.h"
#include "native/guarded_paths.h"
#include "utils/comma_text.h"
#include "utils/ini_file.h"
#include "utils/text_case.h"

namespace native {
namespace {

constexpr std::string_view kBlanks = " \t";

const char* TruthText(bool value) { return value ? "TRUE" : "FALSE"; }

// What the INI file keeps of a value: it trims blanks and tabs.
std::string_view IniTrimmed(std::string_view text, bool right = true) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  text.remove_prefix(first);
  return right ? text.substr(0, text.find_last_not_of(kBlanks) + 1) : text;
}

// The old value when the file still holds exactly what a prepend of value wrote in front of it;
// nullopt when that text is no longer at the front. Any value counts whole: commas, blanks, tabs.
std::optional<std::string> WithoutPrepended(std::string_view read, std::string_view value,
                                            std::string_view before) {
  // With no old value, the prepend wrote the value alone and the file keeps it trimmed, so the
  // read text must equal it exactly. Example with an old value: value a and old value b give added
  // "a, ", and the read "a, b" yields "b".
  if (before.empty()) {
    if (read != IniTrimmed(value)) return std::nullopt;
    return std::string();
  }
  const std::string added(IniTrimmed(std::string(value) + ", ", false));
  if (!read.starts_with(added)) return std::nullopt;
  return std::string(read.substr(added.size()));
}

}  // namespace

int IniEditModeOf(const std::string& field) {
  return static_cast<int>(engine::StrictInteger(field));
}

// Example: removing b from "a, b, c" drops "b," and leaves "a, c". From "a, b" the last item goes
// with the comma before it, leaving "a". From "b, c" the new first item also loses its leading
// blank, leaving "c". Only the first match is removed, a blank item is never searched for, and
// nullopt means not found.
std::optional<std::string> RemoveListItem(std::string_view list, std::string_view item) {
  const std::string_view wanted = Trimmed(item);
  if (wanted.empty()) return std::nullopt;
  size_t start = 0;
  for (;;) {
    const size_t comma = list.find(',', start);
    const size_t end = comma == std::string_view::npos ? list.size() : comma;
    if (utils::SameText(Trimmed(list.substr(start, end - start)), wanted)) {
      if (comma != std::string_view::npos) {
        // The item and the comma after it go; the next item keeps its own blank, unless it
        // becomes the first.
        std::string_view rest = list.substr(comma + 1);
        // The min keeps an all-blank remainder from passing npos to remove_prefix; it is emptied
        // instead.
        if (start == 0) rest.remove_prefix(std::min(rest.find_first_not_of(kBlanks), rest.size()));
        return std::string(list.substr(0, start)) + std::string(rest);
      }
      // The last item goes with the comma before it.
      if (start == 0) return std::string();
      return std::string(list.substr(0, start - 1));
    }
    if (comma == std::string_view::npos) return std::nullopt;
    start = comma + 1;
  }
}

IniEdit PlanIniEdit(const utils::IniFile& ini, const std::string& file, const std::string& section,
                    const std::string& key, const std::string& value, int mode) {
  const bool existed = ini.ValueExists(section, key);
  const std::string current = ini.ReadString(section, key, "");
  IniEdit edit;
  // Unrecorded sets and list removals get no undo items. The fourth item holds the value only for
  // a prepend; PlanIniUndo reads an empty fourth item as restoring the old value and a non-empty
  // one as taking that value out again.
  if (mode != kIniSetUnrecorded && mode != kIniRemoveItem)
    edit.undoItems = {file,    section,           key, mode == kIniPrepend ? value : std::string(),
                      current, TruthText(existed)};
  switch (mode) {
    case kIniRemoveItem:
      edit.write = RemoveListItem(current, value);
      break;
    case kIniSetWhenAbsent:
      if (current.empty()) {
        edit.write = value;
      } else {
        // An existing empty value counts as absent. A non-empty one is left alone, no write is
        // planned, and with nothing written there is nothing to undo.
        edit.undoItems.clear();
      }
      break;
    case kIniPrepend:
      // Example: value x over the current value "a, b" writes "x, a, b"; over an empty value it
      // writes just x.
      edit.write = current.empty() ? value : value + ", " + current;
      break;
    default:
      edit.write = value;
  }
  return edit;
}

std::optional<IniUndo> PlanIniUndo(const utils::IniFile& ini,
                                   const std::vector<std::string>& items) {
  // Fewer than four items cannot name a key and value. Records without the before-state (fewer
  // than six items) are treated as if the key existed.
  if (items.size() < 4) return std::nullopt;
  const std::string& section = items[1];
  const std::string& key = items[2];
  const std::string& value = items[3];
  const bool knowsBefore = items.size() >= 6;
  const bool existed = !knowsBefore || utils::SameText(items[5], "TRUE");
  if (value.empty()) {
    if (!knowsBefore) return IniUndo{};
    // An empty fourth item means a plain set: the old value is written back, or the key deleted
    // when it did not exist before.
    return existed ? IniUndo{false, items[4]} : IniUndo{true, {}};
  }
  const std::string read = ini.ReadString(section, key, "");
  std::optional<std::string> rest;
  if (knowsBefore) rest = WithoutPrepended(read, value, items[4]);
  // Else the value is taken out as a list item wherever it went (something prepended since).
  if (!rest) rest = RemoveListItem(read, value);
  // A value found neither at the front nor as a list item leaves nothing to undo, and the file is
  // not touched.
  if (!rest) return std::nullopt;
  // When taking the value out leaves nothing and the key did not exist before, the key is deleted
  // rather than left empty.
  if (rest->empty() && !existed) return IniUndo{true, {}};
  return IniUndo{false, *rest};
}

void ApplyIniUndo(utils::IniFile& ini, std::string_view section, std::string_view key,
                  const IniUndo& undo) {
  if (undo.deleteKey) {
    ini.DeleteKey(section, key);
  } else {
    ini.WriteString(section, key, undo.value);
  }
}

std::string IniEditText(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value) {
  return file + ": [" + section + "] " + key + "=" + value;
}

utils::IniFile LoadIniFile(const std::string& file) {
  bool missing = false;
  // The missing flag is not looked at; the file is parsed from whatever text the read returns.
  return utils::IniFile(GuardedReadFile(file, missing));
}

void WriteIniValue(const std::string& file, const std::string& section, const std::string& key,
                   const std::string& value) {
  utils::IniFile ini = LoadIniFile(file);
  ini.WriteString(section, key, value);
  // The whole file is rewritten from the parsed text, not patched in place.
  GuardedReplaceFile(file, ini.Text());
}

std::optional<std::string> UndoIniEditOnDisk(const std::vector<std::string>& items) {
  if (items.size() < 4) return std::nullopt;
  const std::string &file = items[0], &section = items[1], &key = items[2];
  utils::IniFile ini = LoadIniFile(file);
  const std::optional<IniUndo> undo = PlanIniUndo(ini, items);
  if (!undo) return std::nullopt;
  ApplyIniUndo(ini, section, key, *undo);
  GuardedReplaceFile(file, ini.Text());
  // The answer describes the result: the restored value, or an empty value when the key was
  // deleted; nullopt when the file was left unchanged.
  return IniEditText(file, section, key, undo->deleteKey ? std::string() : undo->value);
}

std::string EditIniFileRecord(const std::string& file, const std::string& section,
                              const std::string& key, const std::string& value, int mode) {
  // Fields are file, section, key, value and mode, in that order.
  return utils::ToCommaText({file, section, key, value, std::to_string(mode)});
}

namespace {

std::string WriteRegistryRecord(bool flag, RegistryRoot root, const std::string& key,
                                const std::string& name, const std::string& value,
                                const char* kind) {
  // Record fields: the flag as TRUE or FALSE, the root's numeric value, key, name, value text and
  // the kind word.
  return utils::ToCommaText(
      {TruthText(flag), std::to_string(static_cast<int>(root)), key, name, value, kind});
}

}  // namespace

std::string WriteRegistryStringRecord(bool flag, RegistryRoot root, const std::string& key,
                                      const std::string& name, const std::string& value) {
  return WriteRegistryRecord(flag, root, key, name, value, "STRING");
}

std::string WriteRegistryIntegerRecord(bool flag, RegistryRoot root, const std::string& key,
                                       const std::string& name, std::int64_t value) {
  // The integer goes into the record as decimal text, marked INTEGER so it is told apart from a
  // string.
  return WriteRegistryRecord(flag, root, key, name, std::to_string(value), "INTEGER");
}

}  // namespace native
