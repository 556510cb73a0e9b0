/*
 * Reads field 2 raw, translates it under the key "CODEGEAR$<name>$CODEGEAR" when a current
 * language is set, expands its variables and writes it to field 1's variable.
 */
#include "engine/commands/localization_variable.h"

#include "engine/commands/command_fields.h"
#include "engine/interpreter/script_run.h"
#include "engine/support/script_text.h"
#include "engine/variables/variable_expansion.h"

namespace engine {

void RunLocalizationVariable(ScriptRun& run) {
  const std::string name = ReferencedName(RawField(run, 1));
  std::string text = RawField(run, 2);
  if (!run.currentLanguage.empty())
    text = TranslateScriptText(text, "CODEGEAR$" + name + "$CODEGEAR", 1);
  WriteResultVariable(name, ExpandVariables(text), "Localization Variable");
}

}  // namespace engine
