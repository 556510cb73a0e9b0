/*
 * Fills a command table with the handlers of the commands that compute a value into a script
 * variable. Each name maps to a run function, and only the GUID handler is defined here.
 */
#include "engine/commands/value_commands.h"

#include "engine/commands/command_fields.h"
#include "engine/commands/format_string.h"
#include "engine/commands/localization_variable.h"
#include "engine/commands/mathematics.h"
#include "engine/commands/parse_string.h"
#include "engine/commands/path_commands.h"
#include "engine/commands/regex_match.h"
#include "engine/commands/set_variable.h"
#include "engine/commands/string_commands.h"
#include "engine/interpreter/command_table.h"
#include "utils/guid.h"

namespace engine {
namespace {

// Field 1 holds the result variable's name, passed through ReferencedName. A new GUID text from
// utils::NewGuidText is written there, tagged "Generate GUID".
void RunGenerateGuid(ScriptRun& run) {
  WriteResultVariable(ReferencedName(RawField(run, 1)), utils::NewGuidText(), "Generate GUID");
}

}  // namespace

// Registers thirteen command names, each bound to its handler by one Set call.
void RegisterValueCommands(CommandTable& table) {
  table.Set("Set Variable", RunSetVariable);
  table.Set("Mathematics", RunMathematics);
  table.Set("Format String", RunFormatString);
  table.Set("Replace String", RunReplaceString);
  table.Set("Parse String", RunParseString);
  table.Set("Get String Length", RunGetStringLength);
  table.Set("Get String Position", RunGetStringPosition);
  table.Set("Match Regular Expression", RunMatchRegularExpression);
  table.Set("Convert Case", RunConvertCase);
  table.Set("Convert Path", RunConvertPath);
  table.Set("Extract Path", RunExtractPath);
  table.Set("Generate GUID", RunGenerateGuid);
  table.Set("Localization Variable", RunLocalizationVariable);
}

}  // namespace engine
