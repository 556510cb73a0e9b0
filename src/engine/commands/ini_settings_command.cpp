#include "engine/commands/command_fields.h"
#include "engine/commands/file_command_groups.h"
#include "engine/interpreter/command_table.h"
#include "engine/interpreter/script_run.h"
#include "utils/ini_file.h"

namespace engine {
namespace {

// Empty for an empty section or key, a missing value, and an INI file that cannot be read.
void GetIniFileSettings(ScriptRun& run) {
  const std::string path = CleanedField(run, 2);
  const std::string section = CleanedField(run, 3);
  const std::string key = CleanedField(run, 4);
  std::string value;
  if (!section.empty() && !key.empty()) {
    try {
      value = utils::IniFile::Load(path).ReadString(section, key, "");
    } catch (const std::exception&) {
      value.clear();
    }
  }
  WriteResultVariable(RawField(run, 1), value, run.command);
}

}  // namespace

void RegisterIniSettingsCommand(CommandTable& table) {
  table.Set("Get INI File Settings", GetIniFileSettings);
}

}  // namespace engine
