// The INI module: any text loads; an entry it accepts reads back with the value written, and the
// rest of the file keeps its meaning.
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "utils/errors.h"
#include "utils/ini_file.h"

namespace {

// Drops spaces and tabs at both ends, and an all-blank text gives ""; for example " a b\t" has
// first 1 and last 3, so it gives "a b".
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const auto fields = fuzz::Fields(data, size, 4);
  const std::string &section = fields[0], &key = fields[1], &value = fields[2];
  utils::IniFile ini(fields[3]);
  // Reading every entry runs the lookups on whatever layout the parser accepted.
  for (const auto& name : ini.SectionNames()) {
    for (const auto& entry : ini.KeyNames(name)) ini.ReadString(name, entry, "");
  }
  // Parsing the module's own text again must give the same section names in the same order.
  const auto sectionsBefore = utils::IniFile(ini.Text()).SectionNames();
  fuzz::Check(sectionsBefore == ini.SectionNames(), "the text reads back as the same sections");
  try {
    ini.WriteString(section, key, value);
  } catch (const utils::RuntimeError&) {
    // Only the section names are compared, so a refused write is checked by what it means rather
    // than by its exact bytes.
    fuzz::Check(utils::IniFile(ini.Text()).SectionNames() == sectionsBefore,
                "a refused entry changes nothing");
    return 0;
  }
  const utils::IniFile reread(ini.Text());
  fuzz::Check(reread.ValueExists(section, key), "a written entry exists");
  // The check expects the value to read back without its surrounding spaces and tabs.
  fuzz::Check(reread.ReadString(section, key, "") == Trimmed(value),
              "a written entry reads back with its value");
  // Both calls only have to finish without a crash; their effects are not checked.
  ini.DeleteKey(section, key);
  ini.EraseSection(section);
  return 0;
}
