// "Edit INI File" and its undo on any INI text: a recorded edit that the undo takes back leaves
// the key as it was (value and existence).
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_input.h"
#include "native/actions/ini_edit.h"
#include "utils/comma_text.h"
#include "utils/errors.h"
#include "utils/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  // Five fields: section, key, value, a mode byte and the INI text, which is last so it keeps any
  // NULs it holds.
  const auto fields = fuzz::Fields(data, size, 5);
  const std::string &section = fields[0], &key = fields[1], &value = fields[2];
  // First byte modulo 5 gives a mode from 0 to 4, and an empty field gives 0; for example 'C' (67)
  // gives 2.
  const int mode = fields[3].empty() ? 0 : static_cast<unsigned char>(fields[3][0]) % 5;
  utils::IniFile ini(fields[4]);
  // The existence and the value are captured apart, because a missing key and an empty value both
  // read as "".
  const bool existed = ini.ValueExists(section, key);
  const std::string before = ini.ReadString(section, key, "");
  const native::IniEdit edit = native::PlanIniEdit(ini, "/f.ini", section, key, value, mode);
  // A plan with nothing to write leaves nothing to undo.
  if (!edit.write) return 0;
  try {
    ini.WriteString(section, key, *edit.write);
  } catch (const utils::RuntimeError&) {
    // A refused write must leave the text byte for byte as it was loaded.
    fuzz::Check(ini.Text() == fields[4], "a refused edit changes nothing");
    return 0;
  }
  if (edit.undoItems.empty()) return 0;
  // The undo items go through comma text and back, so the undo is planned from them in their
  // logged form.
  const auto logged = utils::FromCommaText(utils::ToCommaText(edit.undoItems));
  const std::optional<native::IniUndo> undo = native::PlanIniUndo(ini, logged);
  fuzz::Check(undo.has_value(), "a recorded edit has an undo");
  native::ApplyIniUndo(ini, section, key, *undo);
  fuzz::Check(ini.ValueExists(section, key) == existed, "the undo gives back the key's existence");
  fuzz::Check(ini.ReadString(section, key, "") == before, "the undo gives back the key's value");
  return 0;
}
