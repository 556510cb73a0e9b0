#pragma once

namespace engine {

class ScriptRun;

// "Localization Variable": the text of field 2 in the current language (keyed
// "CODEGEAR$<name>$CODEGEAR", always translated), expanded, into the variable of field 1.
void RunLocalizationVariable(ScriptRun& run);

}  // namespace engine
